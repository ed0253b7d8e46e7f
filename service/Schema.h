#pragma once

#include "service/Database.h"

namespace service {

// Creates every table and index of the service's store when they are missing.
void createSchema(Db& db);

// Fills the running search counts of a store whose history predates them (empty counts only).
void ensureSearchCounts(Db& db);

// True once a seed has been imported into this database.
bool isSeeded(Db& db);

}  // namespace service
