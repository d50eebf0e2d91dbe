#include "support/TestSupport.h"

TempDb::TempDb(const QString &key)
{
    db.open(path(), key);
}
