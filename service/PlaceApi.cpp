// Place operations: regions and categories, place views and searches, popular searches, history,
// navigation logs and the per-user place report.
#include "service/ApiCall.h"
#include "service/ApiError.h"

namespace service {

namespace {

// Serves the map routes: lists and details of places and categories, and the logging of views,
// searches and navigations that feeds the popular list, the history and the per-user report.
// Lookups are answered straight from the database, while the log routes check their input and then
// pass a job with its own copies to the activity writer. The two searchable lists share one filter
// pattern, in which an empty name or an unrestricted type switches its condition off. Guests share
// user id 0, so the history and the report stay empty for them.
constexpr const char* kAllTypes = "ALL";

// A missing, null or empty type field arrives here as an empty text and means no filter, just like
// ALL. The comparison is case-sensitive, so "all" is looked up as an ordinary type.
bool allTypes(const std::string& type) {
    return type.empty() || type == kAllTypes;
}

// The seven columns may sit behind others in a wider select: with `first` at 3, the id is read
// from column 3 and the introduction from column 9. The order in the SELECT must match the reads
// below.
Json placeItem(const Statement& row, int first) {
    // Columns from `first`: id, name, region_uid, img, type, floor, introduction.
    Json item = Json::object();
    item["id"] = row.getInt(first);
    item["name"] = row.getText(first + 1);
    item["regionUid"] = row.getText(first + 2);
    item["img"] = row.getText(first + 3);
    item["type"] = row.getText(first + 4);
    item["floor"] = row.getText(first + 5);
    item["introduction"] = row.getText(first + 6);
    return item;
}

Json placesOf(Db& db, int64_t categoryId) {
    auto stmt = db.prepare(
        "SELECT id, name, region_uid, img, type, floor, introduction FROM places WHERE category_id = ?1 "
        "ORDER BY id");
    stmt.bind(1, categoryId);
    Json list = Json::array();
    while (stmt.step()) {
        list.push_back(placeItem(stmt, 0));
    }
    return list;
}

// A category with its places, in the shape of a category list entry. Place pictures and icons stay
// paths under the service base URL: the app puts its own base URL in front of them.
Json categoryItem(Db& db, const Statement& row) {
    // The row must come from a select of kCategoryColumns, since the fields are read by position.
    Json item = Json::object();
    item["id"] = row.getInt(0);
    item["icon"] = row.getText(1);
    item["name"] = row.getText(2);
    item["img"] = row.getText(3);
    item["type"] = row.getText(4);
    // This runs one more query per category while the caller's statement still stands on its row.
    // A category without places gets an empty array, not null.
    item["baseMaps"] = placesOf(db, row.getInt(0));
    item["regionUid"] = row.getText(5);
    item["floor"] = row.getText(6);
    item["introduction"] = row.getText(7);
    return item;
}

// categoryItem depends on this order; a new column belongs at the end, or the indexes there must
// move with it.
constexpr const char* kCategoryColumns = "id, icon, name, img, type, region_uid, floor, introduction";

// A place or category name to look for, of a sensible length.
std::string searchedName(ApiCall& call) {
    std::string name = call.body.text("name");
    // An empty name passes, and the list queries take it as no name filter.
    if (utf8Length(name) > 100) {
        throw ApiError(400, "name is longer than 100 characters");
    }
    return name;
}

Json regionList(ApiCall& call) {
    std::string type = call.body.text("categoryType");
    std::string name = searchedName(call);
    // The type filter looks at the category's type, not at the place's own. The doubled backslash
    // in the C++ text reaches SQLite as a single one, as ESCAPE accepts exactly one character.
    auto stmt = call.db.prepare(
        "SELECT p.id, p.name, p.introduction, p.img, p.status, p.region_uid, p.floor, "
        "c.id, c.name, c.introduction, c.img, c.status, c.type "
        "FROM places p JOIN categories c ON c.id = p.category_id "
        "WHERE (?1 = 1 OR c.type = ?2) AND (?3 = '' OR p.name LIKE ?4 ESCAPE '\\') ORDER BY p.id");
    // Type ALL with an empty name binds 1 and '', so both conditions hold for every row. Type "X"
    // binds 0, which leaves the comparison with ?2 to decide.
    stmt.bind(1, allTypes(type) ? 1 : 0).bind(2, type).bind(3, name).bind(4, likeContaining(name));
    Json list = Json::array();
    while (stmt.step()) {
        Json item = Json::object();
        item["id"] = stmt.getInt(0);
        item["name"] = stmt.getText(1);
        item["introduction"] = stmt.getText(2);
        item["img"] = stmt.getText(3);
        item["status"] = stmt.getText(4);
        item["regionUid"] = stmt.getText(5);
        item["floor"] = stmt.getText(6);
        // Columns 7 to 12 belong to the category, which is nested so that its id, name and other
        // fields do not collide with those of the place.
        Json category = Json::object();
        category["id"] = stmt.getInt(7);
        category["name"] = stmt.getText(8);
        category["introduction"] = stmt.getText(9);
        category["img"] = stmt.getText(10);
        category["status"] = stmt.getText(11);
        category["type"] = stmt.getText(12);
        item["mapCategory"] = std::move(category);
        list.push_back(std::move(item));
    }
    return list;
}

Json categoryList(ApiCall& call) {
    std::string type = call.body.text("type");
    std::string name = searchedName(call);
    auto stmt = call.db.prepare(std::string("SELECT ") + kCategoryColumns +
                                " FROM categories WHERE (?1 = 1 OR type = ?2) "
                                "AND (?3 = '' OR name LIKE ?4 ESCAPE '\\') ORDER BY id");
    stmt.bind(1, allTypes(type) ? 1 : 0).bind(2, type).bind(3, name).bind(4, likeContaining(name));
    Json list = Json::array();
    while (stmt.step()) {
        list.push_back(categoryItem(call.db, stmt));
    }
    return list;
}

Json regionInfo(ApiCall& call) {
    // The id may come as 12 or as "12". A missing one reads as 0 and goes through the same lookup.
    int64_t mapId = call.body.id("mapId");
    auto stmt = call.db.prepare(
        "SELECT p.id, c.icon, p.name, p.img, p.type, p.region_uid, p.floor, p.introduction "
        "FROM places p JOIN categories c ON c.id = p.category_id WHERE p.id = ?1");
    stmt.bind(1, mapId);
    if (!stmt.step()) {
        throw ApiError(404, "no place with map id " + std::to_string(mapId));
    }
    Json item = Json::object();
    item["id"] = stmt.getInt(0);
    item["icon"] = stmt.getText(1);
    item["name"] = stmt.getText(2);
    item["img"] = stmt.getText(3);
    item["type"] = stmt.getText(4);
    // The answer has the same fields as a category entry, with the icon borrowed from the place's
    // category. A place contains no further places, so the list stays empty.
    item["baseMaps"] = Json::array();
    item["regionUid"] = stmt.getText(5);
    item["floor"] = stmt.getText(6);
    item["introduction"] = stmt.getText(7);
    return item;
}

Json categoryInfo(ApiCall& call) {
    // Read as a plain integer, so a quoted number that would do for mapId is refused here with a
    // 400.
    int64_t id = call.body.integer("categoryId");
    auto stmt = call.db.prepare(std::string("SELECT ") + kCategoryColumns + " FROM categories WHERE id = ?1");
    stmt.bind(1, id);
    if (!stmt.step()) {
        throw ApiError(404, "no category with id " + std::to_string(id));
    }
    return categoryItem(call.db, stmt);
}

Json placeView(ApiCall& call) {
    std::string uid = call.body.text("regionUid");
    auto find = call.db.prepare("SELECT type FROM places WHERE region_uid = ?1");
    find.bind(1, uid);
    // A view of an unknown region is refused before anything is logged. At most one row can match,
    // as region_uid is unique.
    if (!find.step()) {
        throw ApiError(404, "no place with region id \"" + uid + "\"");
    }
    // The captures are evaluated here and not in the job: a geoId of the wrong type still fails
    // this request, the type is taken while `find` stands on its row, and the time is that of the
    // request. The stored type is therefore the one the place had when it was viewed.
    call.shared.activity->write(call.userId, [user = call.userId, uid, geoId = call.body.text("geoId"),
                                               areaType = find.getText(0), at = call.nowMs](Db& db) {
        db.prepare(
              "INSERT INTO place_views(user_id, region_uid, geo_id, area_type, at_ms) VALUES(?1, ?2, ?3, ?4, "
              "?5)")
            .bind(1, user)
            .bind(2, uid)
            .bind(3, geoId)
            .bind(4, areaType)
            .bind(5, at)
            .run();
    });
    return nullptr;
}

Json searchLog(ApiCall& call) {
    std::string name = searchedName(call);
    // A blank search is answered like any other but leaves no trace in the log or the counts.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
        return nullptr;
    }
    // The area type of the first place the text names; empty when it names none.
    auto find = call.db.prepare("SELECT type FROM places WHERE name LIKE ?1 ESCAPE '\\' ORDER BY id LIMIT 1");
    find.bind(1, likeContaining(name));
    std::string areaType = find.step() ? find.getText(0) : std::string();
    call.shared.activity->write(call.userId, [user = call.userId, name, areaType, at = call.nowMs](Db& db) {
        db.prepare(
              "INSERT INTO place_searches(user_id, name, area_type, in_history, at_ms) VALUES(?1, ?2, ?3, 1, "
              "?4)")
            .bind(1, user)
            .bind(2, name)
            .bind(3, areaType)
            .bind(4, at)
            .run();
        // The count is kept in the same job as the search row, because lastInsertId must still
        // refer to that row. If a text is first stored as row 40 and again as row 57, its entry
        // goes from n 1, latest 40 to n 2, latest 57. Texts that name no place stay in the history
        // but are not counted.
        if (!areaType.empty()) {
            db.prepare(
                  "INSERT INTO place_search_counts(name, n, latest) VALUES(?1, 1, ?2) "
                  "ON CONFLICT(name) DO UPDATE SET n = n + 1, latest = excluded.latest")
                .bind(1, name)
                .bind(2, db.lastInsertId())
                .run();
        }
    });
    return nullptr;
}

Json popular(ApiCall& call) {
    PageRequest page = readPage(call.body, 10, 100);
    // Only texts that name a place (the only ones counted), so that no stray text becomes a chip
    // for everybody.
    auto stmt = call.db.prepare("SELECT name FROM place_search_counts ORDER BY n DESC, latest DESC LIMIT ?1");
    // Only the page size is used, so the answer is the top of the ranking whatever page is asked
    // for. Between equal counts, the text searched more recently comes first.
    stmt.bind(1, page.pageSize);
    Json list = Json::array();
    while (stmt.step()) {
        list.push_back(stmt.getText(0));
    }
    return list;
}

Json history(ApiCall& call) {
    Json list = Json::array();
    // All guests log under id 0, so a history for it would mix the searches of strangers.
    if (call.userId == 0) {
        return list;
    }
    PageRequest page = readPage(call.body, 10, 100);
    // Grouping shows each text once, at the place of its latest use: searches for "a", "b" and "a"
    // again give "a", then "b".
    auto stmt = call.db.prepare(
        "SELECT name, max(id) AS latest FROM place_searches WHERE user_id = ?1 AND in_history = 1 "
        "GROUP BY name ORDER BY latest DESC LIMIT ?2");
    stmt.bind(1, call.userId).bind(2, page.pageSize);
    while (stmt.step()) {
        list.push_back(stmt.getText(0));
    }
    return list;
}

Json deleteHistory(ApiCall& call) {
    // The rows are only hidden, not deleted, because placeReport goes on counting them. The
    // condition on user 0 keeps one guest from clearing the rows of all guests.
    call.shared.activity->write(call.userId, [user = call.userId](Db& db) {
        db.prepare("UPDATE place_searches SET in_history = 0 WHERE user_id = ?1 AND user_id != 0")
            .bind(1, user)
            .run();
    });
    return nullptr;
}

Json navigationLog(ApiCall& call) {
    std::string type = call.body.text("navigationType");
    // The texts are stored as they come and placeReport later compares them exactly, so nothing
    // else may get in.
    if (type != "BOOK" && type != "LOCATION") {
        throw ApiError(400, "navigationType must be BOOK or LOCATION");
    }
    double distance = call.body.number("distance");
    // A missing distance reads as 0 and passes. The number read already refuses values that are
    // not finite, so this comparison is enough.
    if (distance < 0) {
        throw ApiError(400, "distance must not be negative");
    }
    call.shared.activity->write(
        call.userId, [user = call.userId, origin = call.body.text("origin"),
                      destination = call.body.text("destination"), distance,
                      consumeTime = call.body.integer("consumeTime"), type, floor = call.body.integer("floor"),
                      at = call.nowMs](Db& db) {
            db.prepare(
                  "INSERT INTO navigations(user_id, origin, destination, distance, consume_time, "
                  "navigation_type, floor, at_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
                .bind(1, user)
                .bind(2, origin)
                .bind(3, destination)
                .bind(4, distance)
                .bind(5, consumeTime)
                .bind(6, type)
                .bind(7, floor)
                .bind(8, at)
                .run();
        });
    return nullptr;
}

Json placeReport(ApiCall& call) {
    auto count = [&](const std::string& sql) {
        auto stmt = call.db.prepare(sql);
        stmt.bind(1, call.userId);
        // A count without GROUP BY yields exactly one row, even when nothing matches, so the
        // result of the step needs no check.
        stmt.step();
        return stmt.getInt(0);
    };
    // Both prefixes are completed below with a fixed area type. For a guest the condition on user
    // 0 turns every count into 0.
    const std::string views =
        "SELECT count(*) FROM place_views WHERE user_id = ?1 AND user_id != 0 AND area_type = ";
    const std::string searches =
        "SELECT count(*) FROM place_searches WHERE user_id = ?1 AND user_id != 0 AND area_type = ";
    Json data = Json::object();
    // Views and searches are added up: 3 views and 2 searches in service areas give 5. Searches
    // that named no place carry an empty area type and fall into neither sum.
    data["serviceCount"] = count(views + "'SERVICE_AREA'") + count(searches + "'SERVICE_AREA'");
    data["featuresCount"] = count(views + "'FEATURES_AREA'") + count(searches + "'FEATURES_AREA'");
    data["navigationCount"] = count(
        "SELECT count(*) FROM navigations WHERE user_id = ?1 AND user_id != 0 AND navigation_type = "
        "'LOCATION'");
    return data;
}

}  // namespace

// The last field tells which activity rows an answer is built from: popular searches use those of
// all users, the history and the report only the caller's. Routes that merely write activity leave
// it out.
std::vector<ApiRoute> placeRoutes() {
    return {
        {"/app/map/region/list", Access::Guest, regionList},
        {"/app/map/mapCategory/list", Access::Guest, categoryList},
        {"/app/map/region/info", Access::Guest, regionInfo},
        {"/app/map/mapCategory/info", Access::Guest, categoryInfo},
        {"/app/map/region", Access::Guest, placeView},
        {"/app/map/searchLog", Access::Guest, searchLog},
        {"/app/map/popularSearch", Access::Guest, popular, ActivityRead::All},
        {"/app/map/searchHistory", Access::Guest, history, ActivityRead::Own},
        {"/app/map/deleteHistory/all", Access::Guest, deleteHistory},
        {"/app/map/userSearchInfo", Access::Guest, placeReport, ActivityRead::Own},
        {"/app/map/navigationLog", Access::Guest, navigationLog},
    };
}

}  // namespace service
