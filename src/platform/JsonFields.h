#pragma once

// The field-list macro of JSON records: a record names its public fields once, in the struct body.
//
//   struct BookJson {
//       std::string title;
//       int64_t id = 0;
//       SG_JSON_FIELDS(BookJson, title, id)
//   };
//
// It defines a static visitor that hands each field's key (the field's name) and member pointer to a
// callback, in declaration order; platform/JsonRecord.h reads and writes records through it.
// A derived record lists the base's fields it wants written as well as its own.

// Repeated rescanning lets the field list recurse up to 256 entries without a numbered table.
#define SG_JSON_PARENS ()
#define SG_JSON_EXPAND(...) SG_JSON_EXPAND4(SG_JSON_EXPAND4(SG_JSON_EXPAND4(SG_JSON_EXPAND4(__VA_ARGS__))))
#define SG_JSON_EXPAND4(...) SG_JSON_EXPAND3(SG_JSON_EXPAND3(SG_JSON_EXPAND3(SG_JSON_EXPAND3(__VA_ARGS__))))
#define SG_JSON_EXPAND3(...) SG_JSON_EXPAND2(SG_JSON_EXPAND2(SG_JSON_EXPAND2(SG_JSON_EXPAND2(__VA_ARGS__))))
#define SG_JSON_EXPAND2(...) SG_JSON_EXPAND1(SG_JSON_EXPAND1(SG_JSON_EXPAND1(SG_JSON_EXPAND1(__VA_ARGS__))))
#define SG_JSON_EXPAND1(...) __VA_ARGS__

#define SG_JSON_FOR_EACH(macro, ...) __VA_OPT__(SG_JSON_EXPAND(SG_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define SG_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(SG_JSON_FOR_EACH_AGAIN SG_JSON_PARENS(macro, __VA_ARGS__))
#define SG_JSON_FOR_EACH_AGAIN() SG_JSON_FOR_EACH_STEP

#define SG_JSON_VISIT_FIELD(field) sgJsonVisit(#field, &SgJsonSelf::field);

#define SG_JSON_FIELDS(Type, ...)                              \
    using SgJsonSelf = Type;                                   \
    template <typename SgJsonVisitor>                          \
    static void sgJsonEachField(SgJsonVisitor&& sgJsonVisit) { \
        SG_JSON_FOR_EACH(SG_JSON_VISIT_FIELD, __VA_ARGS__)     \
    }
