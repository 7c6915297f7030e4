// The table check: brings one stored table in line with its definition.
#include "store/Catalogue.h"

namespace arvo::store {

CheckResult checkTable(db::Database& db, const TableDef& def) {
    throw CatalogueError("The table check is not available yet for " + def.name);
}

}  // namespace arvo::store
