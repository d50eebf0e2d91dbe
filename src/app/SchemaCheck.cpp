#include "app/SchemaCheck.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace SchemaCheck
{

namespace
{

// ---------------------------------------------------------------- reading a CREATE statement

// A word, a quoted name, a quoted text or one sign of a statement. Comments are dropped.
struct Token {
    enum Kind { Word, Name, Text, Sign } kind;
    QString text; // a name without its quotes; a text with them, as SQLite reports a default
    bool is(const char *keyword) const
    {
        return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isSign(char sign) const { return kind == Sign && text == QLatin1Char(sign); }
};

QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString inner;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) != close) {
                    inner += sql.at(j);
                } else if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                    inner += close; // a doubled quote stands for itself
                    ++j;
                } else {
                    break;
                }
            }
            if (c == QLatin1Char('\''))
                out.append({Token::Text, sql.mid(i, j + 1 - i)});
            else
                out.append({Token::Name, inner});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')) {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$') || sql.at(j) == QLatin1Char('.')))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            out.append({Token::Sign, QString(c)});
            ++i;
        }
    }
    return out;
}

// One column as its statement declares it. Only the program's own statements are read for the type, NOT NULL,
// UNIQUE and the default; a file's table is read for these through SQLite's own PRAGMA table_info.
struct ColumnDecl {
    QString name;
    QString type;
    bool notNull = false;
    bool unique = false;
    QString defaultValue = QStringLiteral("NULL"); // as PRAGMA table_info reports it
    QString collation;                             // empty: the default, BINARY
    bool check = false;
    bool onConflict = false; // a rule of what an INSERT meeting a constraint does instead of failing
};

struct TableDecl {
    QList<ColumnDecl> columns;
    bool tableCheck = false; // a CHECK that stands as a rule of the table, not of one column
    bool tableOnConflict = false;
};

// The definitions between the statement's outer parentheses, each as its tokens.
QList<QList<Token>> definitions(const QList<Token> &all)
{
    QList<QList<Token>> out;
    int depth = 0;
    for (const Token &t : all) {
        if (t.isSign('(') && ++depth == 1) {
            out.append(QList<Token>());
            continue;
        }
        if (t.isSign(')') && --depth == 0)
            break;
        if (depth < 1)
            continue;
        if (depth == 1 && t.isSign(',')) {
            out.append(QList<Token>());
            continue;
        }
        out.last().append(t);
    }
    return out;
}

bool startsConstraint(const Token &t)
{
    for (const char *word : {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE",
                             "REFERENCES", "GENERATED", "AS"})
        if (t.is(word))
            return true;
    return false;
}

TableDecl readTable(const QString &sql)
{
    TableDecl out;
    for (const QList<Token> &def : definitions(tokens(sql))) {
        if (def.isEmpty())
            continue;
        const Token &first = def.first();
        if (first.is("CONSTRAINT") || first.is("PRIMARY") || first.is("UNIQUE") || first.is("CHECK") ||
            first.is("FOREIGN")) {
            for (qsizetype i = 0; i < def.size(); ++i) {
                out.tableCheck = out.tableCheck || def.at(i).is("CHECK");
                out.tableOnConflict =
                    out.tableOnConflict || (def.at(i).is("ON") && i + 1 < def.size() && def.at(i + 1).is("CONFLICT"));
            }
            continue;
        }
        ColumnDecl column;
        column.name = first.text;
        qsizetype i = 1;
        QStringList type;
        int depth = 0;
        for (; i < def.size() && (depth > 0 || !startsConstraint(def.at(i))); ++i) {
            depth += def.at(i).isSign('(') ? 1 : def.at(i).isSign(')') ? -1 : 0;
            type << def.at(i).text;
        }
        column.type = type.join(QLatin1Char(' '));
        depth = 0;
        for (; i < def.size(); ++i) {
            const Token &t = def.at(i);
            depth += t.isSign('(') ? 1 : t.isSign(')') ? -1 : 0;
            if (depth > 0 || t.kind != Token::Word)
                continue;
            const Token *next = i + 1 < def.size() ? &def.at(i + 1) : nullptr;
            if (t.is("NOT") && next && next->is("NULL"))
                column.notNull = true;
            else if (t.is("UNIQUE"))
                column.unique = true;
            else if (t.is("CHECK"))
                column.check = true;
            else if (t.is("ON") && next && next->is("CONFLICT"))
                column.onConflict = true;
            else if (t.is("COLLATE") && next)
                column.collation = next->text.toUpper();
            else if (t.is("DEFAULT") && next)
                column.defaultValue = next->text;
        }
        if (column.collation == QLatin1String("BINARY"))
            column.collation.clear();
        out.columns.append(column);
    }
    return out;
}

// The name and the one column of a program's "CREATE INDEX … name ON table (column)".
struct IndexDecl {
    QString name;
    QString column;
};

IndexDecl readIndex(const QString &sql)
{
    const QList<Token> all = tokens(sql);
    IndexDecl out;
    for (qsizetype i = 1; i + 3 < all.size(); ++i)
        if (all.at(i).is("ON") && all.at(i + 2).isSign('(')) {
            out.name = all.at(i - 1).text;
            out.column = all.at(i + 3).text;
        }
    return out;
}

// ---------------------------------------------------------------- comparing a table with the program's own

// The first of the program's columns that the table lacks (column names ignore letter case, as SQLite's do),
// and how many more it lacks.
struct Missing {
    QString first;
    qsizetype more = 0;
};

QString lacking(const QString &what, const Missing &m)
{
    QString text = QStringLiteral("%1 has no column %2").arg(what, m.first);
    if (m.more > 0)
        text += QStringLiteral(" (and %1 more)").arg(m.more);
    return text + QLatin1Char('.');
}

// SQLite's affinity of a declared type: what a value stored in the column becomes, which the program's reads and
// files rely on ('12.50' kept as 12.5 in a REAL column, '' kept as text).
QString affinity(const QString &declared)
{
    const auto holds = [&](const char *word) { return declared.contains(QLatin1String(word), Qt::CaseInsensitive); };
    if (holds("INT"))
        return QStringLiteral("INTEGER");
    if (holds("CHAR") || holds("CLOB") || holds("TEXT"))
        return QStringLiteral("TEXT");
    if (declared.isEmpty() || holds("BLOB"))
        return QStringLiteral("BLOB");
    if (holds("REAL") || holds("FLOA") || holds("DOUB"))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// Where the name stands in the list, letter case ignored as SQLite ignores it; the exact name is looked up first,
// as a table of the program's own spells every name so. -1 when it is not there.
qsizetype position(const QHash<QString, qsizetype> &exact, const QStringList &names, const QString &name)
{
    const qsizetype at = exact.value(name, -1);
    if (at >= 0)
        return at;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A kind of table as the program declares it: its columns by lower-case name, and the indexes it makes beside
// its UNIQUE columns' own.
struct Own {
    QStringList names; // declared order
    QHash<QString, qsizetype> at;
    QList<ColumnDecl> columns;
    QList<IndexDecl> indexes;
    QStringList indexSql;
    const ColumnDecl *column(const QString &name) const
    {
        const qsizetype i = position(at, names, name);
        return i < 0 ? nullptr : &columns.at(i);
    }
};

Own own(const QString &createSql, const QStringList &indexSql = {})
{
    Own out;
    for (ColumnDecl c : readTable(createSql).columns) {
        c.type = affinity(c.type); // all the check compares of the type
        out.at.insert(c.name, out.names.size());
        out.names << c.name;
        out.columns << c;
    }
    for (const QString &sql : indexSql)
        out.indexes << readIndex(sql);
    out.indexSql = indexSql;
    return out;
}

// One column of a file's table: what SQLite reports of it, with the collation and the CHECK its statement gives.
struct Found {
    QString name;
    QString affinity;
    bool notNull = false;
    QString defaultValue;
    bool unique = false; // an index of this column alone keeps its values apart
    QString collation;
    bool check = false;
    bool onConflict = false;
};

struct FoundIndex {
    QString name;
    bool unique = false;
    bool made = false; // by CREATE INDEX, not by a UNIQUE or PRIMARY KEY of the table
    bool partial = false;
    QStringList columns; // without the expressions
    bool expression = false;
    bool binary = true;
};

QList<FoundIndex> indexesOf(const Db &db, const QString &table)
{
    QList<FoundIndex> out;
    {
        Stmt list = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(table)));
        while (list.step())
            out.append({list.text(1),
                        list.number(2) == 1,
                        list.text(3) == QLatin1String("c"),
                        list.number(4) != 0,
                        {},
                        false,
                        true});
    }
    for (FoundIndex &index : out) {
        Stmt info = db.prepare(QStringLiteral("PRAGMA index_xinfo(%1)").arg(DbNames::quoted(index.name)));
        while (info.step()) {
            if (info.number(5) != 1) // the row id, not a key column
                continue;
            if (info.isNull(2))
                index.expression = true;
            else
                index.columns << info.text(2);
            index.binary = index.binary && info.text(4).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0;
        }
    }
    return out;
}

struct Verdict {
    Missing missing;
    QString how; // how the table rules its columns otherwise than the program's own
};

// The statement as SQLite keeps it for a table or an index the program made with it.
QString asStored(const QString &createSql)
{
    QString out = createSql;
    return out.replace(QLatin1String(" IF NOT EXISTS "), QLatin1String(" "));
}

// A table as the file keeps it: its statement and its indexes' (an index a UNIQUE column makes has none).
struct Stored {
    QString sql;
    QList<std::pair<QString, QString>> indexes; // name, statement
};

// Whether the file holds the table and its indexes as the program makes them, word for word: then SQLite has
// built them from the program's own statements and there is nothing more to compare.
bool asMade(const Stored &stored, const QString &ownSql, const QStringList &ownIndexSql)
{
    if (stored.sql != asStored(ownSql))
        return false;
    for (const auto &index : stored.indexes) {
        const QString &sql = index.second;
        if (sql.isEmpty())
            continue;
        const bool own =
            std::any_of(ownIndexSql.begin(), ownIndexSql.end(), [&](const QString &o) { return asStored(o) == sql; });
        if (!own)
            return false;
    }
    return true;
}

// How the table differs from the program's own in what the program's reads, writes and files rely on: a column
// missing; one of the program's columns with another affinity, NOT NULL, default, UNIQUE, collation, CHECK or ON
// CONFLICT rule; a column the program does not know that its writes cannot fill; a CHECK of the table; an index the
// program does not make. An index of the program's own that is missing is no problem: the start makes it again.
Verdict compare(const Db &db, const QString &table, const QString &sql, const Own &mine)
{
    Verdict out;
    QList<Found> found;
    QStringList names;
    QHash<QString, qsizetype> at;
    {
        Stmt info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
        while (info.step()) {
            Found f;
            f.name = info.text(1);
            f.affinity = affinity(info.text(2));
            f.notNull = info.number(3) != 0;
            f.defaultValue = info.isNull(4) ? QStringLiteral("NULL") : info.text(4);
            at.insert(f.name, found.size());
            names << f.name;
            found << f;
        }
    }
    // The file's column of each of the program's columns.
    QList<qsizetype> match;
    for (const QString &name : mine.names) {
        match << position(at, names, name);
        if (match.last() >= 0)
            continue;
        if (out.missing.first.isEmpty())
            out.missing.first = name;
        else
            ++out.missing.more;
    }
    if (!out.missing.first.isEmpty())
        return out;

    // Only a statement other than the program's own that names one of these rules needs reading word by word.
    TableDecl declared;
    if ((sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive) ||
         sql.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive) ||
         sql.contains(QLatin1String("CONFLICT"), Qt::CaseInsensitive)))
        declared = readTable(sql);
    for (const ColumnDecl &c : declared.columns) {
        const qsizetype i = position(at, names, c.name);
        if (i < 0)
            continue;
        found[i].collation = c.collation;
        found[i].check = c.check;
        found[i].onConflict = c.onConflict;
    }
    const QList<FoundIndex> indexes = indexesOf(db, table);
    for (const FoundIndex &index : indexes) {
        const qsizetype i = index.columns.size() == 1 ? position(at, names, index.columns.first()) : qsizetype(-1);
        if (i >= 0 && index.unique && !index.partial && !index.expression)
            found[i].unique = true;
    }

    auto first = [&](const std::function<QString(const QString &, const ColumnDecl &, const Found &)> &rule) {
        for (qsizetype i = 0; i < mine.names.size(); ++i) {
            const QString how = rule(mine.names.at(i), mine.columns.at(i), found.at(match.at(i)));
            if (!how.isEmpty())
                return how;
        }
        return QString();
    };
    // One rule at a time over every column, the one an export leans on most first.
    const std::function<QString(const QString &, const ColumnDecl &, const Found &)> rules[] = {
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.unique == b.unique)
                return QString();
            return a.unique ? QStringLiteral("it does not keep its column %1 unique, as the program's own table does")
                                  .arg(name)
                            : QStringLiteral("it keeps its column %1 unique, which the program's own table does not")
                                  .arg(name);
        },
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.notNull == b.notNull)
                return QString();
            return a.notNull ? QStringLiteral("its column %1 takes NULL, which the program's own refuses (NOT NULL)")
                                   .arg(name)
                             : QStringLiteral("its column %1 refuses NULL (NOT NULL), which the program's own takes")
                                   .arg(name);
        },
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.type != b.affinity)
                return QStringLiteral("its column %1 takes values as %2, where the program's takes them as %3")
                    .arg(name, b.affinity, a.type);
            if (a.defaultValue != b.defaultValue)
                return QStringLiteral("its column %1 has the default %2, where the program's has %3")
                    .arg(name, b.defaultValue, a.defaultValue);
            return QString();
        },
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.collation == b.collation)
                return QString();
            const auto named = [](const QString &c) {
                return c.isEmpty() ? QStringLiteral("none") : QStringLiteral("the collation %1").arg(c);
            };
            return QStringLiteral("its column %1 has %2, where the program's has %3")
                .arg(name, named(b.collation), named(a.collation));
        },
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.check == b.check)
                return QString();
            return QStringLiteral("its column %1 holds a CHECK rule, which the program's own does not").arg(name);
        },
        [](const QString &name, const ColumnDecl &a, const Found &b) {
            if (a.onConflict == b.onConflict)
                return QString();
            return QStringLiteral("its column %1 has an ON CONFLICT rule, which the program's own does not").arg(name);
        },
    };
    for (const auto &rule : rules) {
        out.how = first(rule);
        if (!out.how.isEmpty())
            return out;
    }

    // A column the program does not know: its writes name only their own columns, so it must take NULL or have a
    // default, and no rule of it may refuse what they leave in it.
    for (const Found &f : found) {
        if (mine.column(f.name))
            continue;
        const QString &name = f.name;
        if (f.notNull && f.defaultValue == QLatin1String("NULL"))
            out.how = QStringLiteral("its column %1, which the program does not know, refuses NULL (NOT NULL) and has "
                                     "no default, so the program's writes cannot fill it")
                          .arg(name);
        else if (f.check)
            out.how = QStringLiteral("its column %1, which the program does not know, holds a CHECK rule").arg(name);
        else if (f.onConflict)
            out.how =
                QStringLiteral("its column %1, which the program does not know, has an ON CONFLICT rule").arg(name);
        else if (f.unique)
            out.how = QStringLiteral("it keeps its column %1, which the program does not know, unique").arg(name);
        if (!out.how.isEmpty())
            return out;
    }
    if (declared.tableCheck || declared.tableOnConflict) {
        out.how = QStringLiteral("it holds a%1 rule of the whole table, which the program's own table does not")
                      .arg(declared.tableCheck ? QStringLiteral(" CHECK") : QStringLiteral("n ON CONFLICT"));
        return out;
    }

    for (const FoundIndex &index : indexes) {
        if (!index.made) {
            // A UNIQUE or PRIMARY KEY of the table: one of the program's UNIQUE columns is its own.
            const ColumnDecl *own = index.columns.size() == 1 ? mine.column(index.columns.first()) : nullptr;
            if (own && own->unique)
                continue;
            out.how = QStringLiteral("it keeps %1 unique in a way the program's own table does not")
                          .arg(index.columns.join(QStringLiteral(", ")));
            return out;
        }
        // One the program makes: its name on its one column, in the default order, for every row.
        const auto programs = [&](const IndexDecl &m) {
            return m.name.compare(index.name, Qt::CaseInsensitive) == 0 && !index.unique && !index.partial &&
                   !index.expression && index.binary && index.columns.size() == 1 &&
                   index.columns.first().compare(m.column, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(mine.indexes.begin(), mine.indexes.end(), programs))
            continue;
        const QString on =
            index.expression ? QStringLiteral("an expression") : index.columns.join(QStringLiteral(", "));
        out.how = QStringLiteral("it has the %1index \"%2\" on %3, which the program does not make")
                      .arg(index.unique ? QStringLiteral("unique ") : QString(), index.name, on);
        return out;
    }
    return out;
}

QString ruledOtherwise(const QString &what, const QString &how)
{
    return QStringLiteral("%1 is not the program's own: %2.").arg(what, how);
}

// The e-mail of the client whose key this is, or empty when the list does not name it.
QString clientEmail(const Db &db, const QString &key)
{
    if (!db.tableExists(QStringLiteral("user_Clients")))
        return QString();
    return db.scalarText(QStringLiteral("SELECT email FROM user_Clients WHERE key = ?"), {key});
}

// Any valid key: the client tables all share one layout, which is read once for all of them.
const QString kAnyKey = QStringLiteral("v5_00000000000000000000000000000000");

} // namespace

QString columns(const Db &db, Rules rules)
{
    // One read of the file for the whole check, rather than a lock taken and given back at each of its statements;
    // a savepoint, so that the check also runs inside a caller's transaction.
    struct Read {
        const Db &db;
        explicit Read(const Db &d) : db(d) { db.execScript(QStringLiteral("SAVEPOINT mervolin_schema_check")); }
        ~Read()
        {
            try {
                db.execScript(QStringLiteral("RELEASE mervolin_schema_check"));
            } catch (const DbError &) {
                // Nothing was written; the connection's next statement reports a failing file.
            }
        }
    } read(db);

    // Every table's statement, by its name in lower case: SQLite finds a table whatever the letter case of its
    // name, and so does this.
    QHash<QString, Stored> statements;
    QStringList tables;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                           "WHERE type IN ('table', 'index') ORDER BY type DESC, name"));
        while (q.step()) {
            if (q.text(0) == QLatin1String("table")) {
                tables << q.text(1);
                statements[q.text(1).toLower()].sql = q.text(3);
            } else {
                statements[q.text(2).toLower()].indexes.append({q.text(1), q.text(3)});
            }
        }
    }
    const auto check = [&](const QString &table, const Own &mine, const QString &ownSql) {
        const Stored &stored = statements[table.toLower()];
        return asMade(stored, ownSql, mine.indexSql) ? Verdict() : compare(db, table, stored.sql, mine);
    };

    struct Fixed {
        QString table;
        QString sql;
    };
    QList<Fixed> fixed = {
        {QStringLiteral("all_MarketData"), Schema::allMarketDataSql()},
        {QStringLiteral("common_DividendHistory"), Schema::commonDividendHistorySql()},
        {QStringLiteral("common_StockData_plus_ClientData"), Schema::commonStockDataSql()},
        {QStringLiteral("user_Clients"), Schema::userClientsSql()},
        {QStringLiteral("user_Parameters"), Schema::userParametersSql()},
    };
    for (const QString &table : GridColumnDefaults::tables())
        fixed.append({table, Schema::gridColumnsSql(table)});
    for (const Fixed &f : fixed) {
        if (statements.value(f.table.toLower()).sql.isEmpty())
            continue;
        const QString what = QStringLiteral("the table %1").arg(f.table);
        const Verdict v = check(f.table, own(f.sql, Schema::indexSql(f.table)), f.sql);
        if (!v.missing.first.isEmpty())
            return lacking(what, v.missing);
        if (!v.how.isEmpty() && rules == Rules::All)
            return ruledOtherwise(what, v.how);
    }

    // Every table named as a client's, listed or not: the start gives each trade table its symbol index.
    const Own tradeLog = own(Schema::tradeLogSql(kAnyKey));
    const Own symbolData = own(Schema::symbolDataSql(kAnyKey));
    for (const QString &table : tables) {
        const QString name = table.toLower(); // "V5_…_TL" is the same table to SQLite
        const bool isTradeLog = name.endsWith(QLatin1String("_tl"));
        if (!isTradeLog && !name.endsWith(QLatin1String("_sd")))
            continue;
        const QString key = name.chopped(3);
        if (!DbNames::isValidClientKey(key))
            continue;
        Own mine = isTradeLog ? tradeLog : symbolData;
        mine.indexSql = Schema::indexSql(table);
        mine.indexes.clear();
        for (const QString &sql : mine.indexSql)
            mine.indexes << readIndex(sql);
        const Verdict v = check(table, mine, isTradeLog ? Schema::tradeLogSql(key) : Schema::symbolDataSql(key));
        if (v.missing.first.isEmpty() && (v.how.isEmpty() || rules == Rules::Missing))
            continue;
        const QString email = clientEmail(db, key);
        const QString kind = isTradeLog ? QStringLiteral("trade table") : QStringLiteral("position table");
        const QString what = email.isEmpty() ? QStringLiteral("the %1 %2").arg(kind, table)
                                             : QStringLiteral("the %1 of the client \"%2\"").arg(kind, email);
        if (!v.missing.first.isEmpty())
            return lacking(what, v.missing);
        return ruledOtherwise(what, v.how);
    }
    return QString();
}

QString foreignObjects(const Db &db)
{
    Stmt q = db.prepare(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                       "OR (type = 'table' AND upper(sql) LIKE 'CREATE VIRTUAL TABLE%') "
                                       "ORDER BY type, name"));
    if (!q.step())
        return QString();
    const QString type = q.text(0) == QLatin1String("table") ? QStringLiteral("virtual table") : q.text(0);
    return QStringLiteral("it holds the %1 \"%2\", which this program never makes.").arg(type, q.text(1));
}

} // namespace SchemaCheck
