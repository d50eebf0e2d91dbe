#include "app/SchemaCheck.h"

#include "app/Db.h"
#include "app/Schema.h"
#include "app/SqlTokens.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace SchemaCheck
{

namespace
{

// ---------------------------------------------------------------- reading a CREATE statement

using SqlTokens::Token;
using SqlTokens::tokens;

// One rule of a column ("NOT NULL", "DEFAULT ''", "CHECK (…)") or of the whole table, as written.
struct Clause {
    QList<Token> tokens;
    QString text;
};

struct ColumnDecl {
    QString name;
    QString type;
    QList<Clause> clauses;
};

// A CREATE TABLE statement: its columns, the rules of the whole table and what follows the column list.
struct TableDecl {
    bool read = false; // the statement has a column list
    QList<ColumnDecl> columns;
    QList<Clause> tableRules;
    QString options; // as written, after the column list ("WITHOUT ROWID")
};

QString textOf(const QString &sql, const QList<Token> &part)
{
    return part.isEmpty() ? QString() : sql.mid(part.first().from, part.last().to - part.first().from);
}

// Whether the token opens a rule of a column: SQLite's column constraints start with these words. NULL after NOT
// SET or DEFAULT, DEFAULT after SET and NOT before DEFERRABLE belong to the rule before them.
bool opensClause(const QList<Token> &def, qsizetype i)
{
    const Token &t = def.at(i);
    const Token *before = i > 0 ? &def.at(i - 1) : nullptr;
    const Token *after = i + 1 < def.size() ? &def.at(i + 1) : nullptr;
    if (t.is("NULL"))
        return !(before && (before->is("NOT") || before->is("SET") || before->is("DEFAULT")));
    if (t.is("DEFAULT"))
        return !(before && before->is("SET"));
    if (t.is("NOT"))
        return !(after && after->is("DEFERRABLE"));
    for (const char *word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "COLLATE", "REFERENCES", "GENERATED", "AS"})
        if (t.is(word))
            return true;
    return false;
}

TableDecl readTable(const QString &sql)
{
    TableDecl out;
    const QList<Token> all = tokens(sql);
    qsizetype open = 0;
    while (open < all.size() && !all.at(open).isSign('('))
        ++open;
    if (open == all.size())
        return out;
    QList<QList<Token>> defs = {{}};
    int depth = 0;
    qsizetype i = open + 1;
    for (; i < all.size(); ++i) {
        const Token &t = all.at(i);
        if (t.isSign('('))
            ++depth;
        if (t.isSign(')') && depth-- == 0)
            break;
        if (depth == 0 && t.isSign(','))
            defs.append(QList<Token>());
        else
            defs.last().append(t);
    }
    if (i == all.size())
        return out;
    out.options = textOf(sql, all.mid(i + 1));
    for (const QList<Token> &def : defs) {
        if (def.isEmpty())
            return out;
        const Token &first = def.first();
        if (first.is("CONSTRAINT") || first.is("PRIMARY") || first.is("UNIQUE") || first.is("CHECK") ||
            first.is("FOREIGN")) {
            out.tableRules.append({def, textOf(sql, def)});
            continue;
        }
        if (!first.isName())
            return out;
        ColumnDecl column;
        column.name = first.value;
        qsizetype k = 1;
        depth = 0;
        for (; k < def.size() && (depth > 0 || !opensClause(def, k)); ++k)
            depth += def.at(k).isSign('(') ? 1 : def.at(k).isSign(')') ? -1 : 0;
        column.type = textOf(sql, def.mid(1, k - 1));
        depth = 0;
        for (; k < def.size(); ++k) {
            const Token &t = def.at(k);
            if (depth == 0 && opensClause(def, k))
                column.clauses.append(Clause());
            depth += t.isSign('(') ? 1 : t.isSign(')') ? -1 : 0;
            column.clauses.last().tokens.append(t);
        }
        for (Clause &c : column.clauses)
            c.text = textOf(sql, c.tokens);
        out.columns.append(column);
    }
    out.read = true;
    return out;
}

// ---------------------------------------------------------------- the rules of a column

// What a rule of a column is, of the few the program's own statements and the tolerated columns use; anything else
// is Other, named in words for the user.
struct Rule {
    enum Is { NotNull, Unique, Default, Other } is = Other;
    QString defaultText;      // a DEFAULT's value, as written
    bool constant = false;    // a DEFAULT of the forms below
    bool nullDefault = false; // DEFAULT NULL
    QString words;            // an Other rule, for the user
};

// The defaults a column the program does not know may have: values that every insert of the program (which
// leaves such a column out) stores as they stand. An expression in parentheses, even one that looks constant, may
// give NULL or fail at each insert ("(nullif(1,1))", "(abs(-9223372036854775808))"), so none is taken.
bool constantDefault(const QList<Token> &value, bool *isNull)
{
    *isNull = false;
    qsizetype i = 0;
    if (value.size() == 2 && (value.first().isSign('-') || value.first().isSign('+')))
        i = 1;
    if (value.size() != i + 1)
        return false;
    const Token &t = value.at(i);
    if (t.kind == Token::Number)
        return true;
    if (i > 0)
        return false;
    if (t.kind == Token::Text || t.kind == Token::Blob)
        return true;
    if (t.is("NULL")) {
        *isNull = true;
        return true;
    }
    return t.is("CURRENT_TIME") || t.is("CURRENT_DATE") || t.is("CURRENT_TIMESTAMP");
}

Rule ruleOf(const Clause &c)
{
    Rule r;
    const QList<Token> &t = c.tokens;
    if (t.size() == 2 && t.at(0).is("NOT") && t.at(1).is("NULL")) {
        r.is = Rule::NotNull;
        return r;
    }
    if (t.size() == 1 && t.at(0).is("UNIQUE")) {
        r.is = Rule::Unique;
        return r;
    }
    if (t.first().is("DEFAULT") && t.size() > 1) {
        r.is = Rule::Default;
        r.defaultText = c.text.mid(t.at(1).from - t.first().from);
        r.constant = constantDefault(t.mid(1), &r.nullDefault);
        return r;
    }
    const bool onConflict = std::adjacent_find(t.begin(), t.end(), [](const Token &a, const Token &b) {
                                return a.is("ON") && b.is("CONFLICT");
                            }) != t.end();
    const Token &first = t.first();
    // NOT NULL and UNIQUE still rule the column as they say; the conflict rule is what differs.
    if (onConflict && t.size() >= 2 && t.at(0).is("NOT") && t.at(1).is("NULL"))
        r.is = Rule::NotNull;
    else if (onConflict && first.is("UNIQUE"))
        r.is = Rule::Unique;
    if (onConflict)
        r.words = QStringLiteral("has an ON CONFLICT rule (%1)").arg(c.text);
    else if (first.is("CHECK"))
        r.words = QStringLiteral("holds a CHECK rule (%1)").arg(c.text);
    else if (first.is("COLLATE") && t.size() == 2)
        r.words = QStringLiteral("has the collation %1").arg(t.at(1).value.toUpper());
    else if (first.is("PRIMARY"))
        r.words = QStringLiteral("holds the table's PRIMARY KEY");
    else if (first.is("REFERENCES"))
        r.words = QStringLiteral("has a REFERENCES rule (%1)").arg(c.text);
    else if (first.is("CONSTRAINT"))
        r.words = QStringLiteral("has a rule named %1").arg(c.text);
    else if (first.is("GENERATED") || first.is("AS"))
        r.words = QStringLiteral("has a generated value (%1)").arg(c.text);
    else
        r.words = QStringLiteral("has the rule \"%1\"").arg(c.text);
    return r;
}

// A column reduced to what the program's own columns declare: the type's affinity, NOT NULL, UNIQUE and the
// default, with the first rule beyond these.
struct Shape {
    QString name;
    QString type;
    QString affinity;
    bool notNull = false;
    bool unique = false;
    std::optional<Rule> defaultRule;
    QString other;      // the first rule of another kind, in words; empty when there is none
    bool twice = false; // one of the rules above declared twice
};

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

Shape shapeOf(const ColumnDecl &c)
{
    Shape s;
    s.name = c.name;
    s.type = c.type;
    s.affinity = affinity(c.type);
    for (const Clause &clause : c.clauses) {
        const Rule r = ruleOf(clause);
        if (!r.words.isEmpty() && s.other.isEmpty())
            s.other = r.words;
        switch (r.is) {
        case Rule::NotNull:
            s.twice = s.twice || s.notNull;
            s.notNull = true;
            break;
        case Rule::Unique:
            s.twice = s.twice || s.unique;
            s.unique = true;
            break;
        case Rule::Default:
            s.twice = s.twice || s.defaultRule.has_value();
            s.defaultRule = r;
            break;
        case Rule::Other:
            break;
        }
    }
    return s;
}

QString defaultWords(const Shape &s)
{
    return s.defaultRule ? s.defaultRule->defaultText : QStringLiteral("none");
}

// How one of the program's columns is declared otherwise than the program's own, one rule at a time (the one an
// export leans on most first); empty when it is not. The name's letter case and the spelling of the type within its
// affinity are SQLite's own and make no difference.
using ColumnRule = QString (*)(const Shape &mine, const Shape &found);
const ColumnRule kColumnRules[] = {
    [](const Shape &mine, const Shape &found) {
        if (mine.unique == found.unique)
            return QString();
        return mine.unique ? QStringLiteral("it does not keep its column %1 unique, as the program's own table does")
                                 .arg(mine.name)
                           : QStringLiteral("it keeps its column %1 unique, which the program's own table does not")
                                 .arg(mine.name);
    },
    [](const Shape &mine, const Shape &found) {
        if (mine.notNull == found.notNull)
            return QString();
        return mine.notNull ? QStringLiteral("its column %1 takes NULL, which the program's own refuses (NOT NULL)")
                                  .arg(mine.name)
                            : QStringLiteral("its column %1 refuses NULL (NOT NULL), which the program's own takes")
                                  .arg(mine.name);
    },
    [](const Shape &mine, const Shape &found) {
        if (mine.affinity == found.affinity)
            return QString();
        return QStringLiteral("its column %1 takes values as %2, where the program's takes them as %3")
            .arg(mine.name, found.affinity, mine.affinity);
    },
    [](const Shape &mine, const Shape &found) {
        if (defaultWords(mine) == defaultWords(found))
            return QString();
        return QStringLiteral("its column %1 has the default %2, where the program's has %3")
            .arg(mine.name, defaultWords(found), defaultWords(mine));
    },
    [](const Shape &mine, const Shape &found) {
        if (found.other.isEmpty())
            return QString();
        return QStringLiteral("its column %1 %2, which the program's own does not").arg(mine.name, found.other);
    },
    [](const Shape &mine, const Shape &found) {
        if (!found.twice)
            return QString();
        return QStringLiteral("its column %1 declares one of its rules twice, which the program's own does not")
            .arg(mine.name);
    },
};

// Where a column is named as one of SQLite's names for the row id (any letter case), which it then hides: the
// program's reads and calculations name each row by its row id, and would read and update the column's value
// instead (every trade given one trade's figures). Words for the user, or empty.
QString hidesRowid(const Shape &found)
{
    for (const char *name : {"rowid", "oid", "_rowid_"})
        if (found.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("its column %1, which the program does not know, hides the row id by which the "
                                  "program names each row (rowid, oid and _rowid_ are SQLite's names for it)")
                .arg(found.name);
    return QString();
}

// How a column the program does not know keeps the program's writes from filling it, which name only their own
// columns; empty when they can. Taken: a column with no rule but a default of the closed list (constantDefault),
// NOT NULL only beside a default that is not NULL. (A column named as the row id is refused before: hidesRowid.)
QString extraColumnDiffers(const Shape &found)
{
    const QString what = QStringLiteral("its column %1, which the program does not know,").arg(found.name);
    if (found.unique)
        return QStringLiteral("it keeps its column %1, which the program does not know, unique").arg(found.name);
    if (!found.other.isEmpty())
        return QStringLiteral("%1 %2").arg(what, found.other);
    if (found.defaultRule && !found.defaultRule->constant)
        return QStringLiteral("%1 has the default %2, which is not a constant value: the program takes a number, a "
                              "quoted text, a blob, NULL, CURRENT_TIME, CURRENT_DATE or CURRENT_TIMESTAMP")
            .arg(what, found.defaultRule->defaultText);
    if (found.notNull && !found.defaultRule)
        return QStringLiteral("%1 refuses NULL (NOT NULL) and has no default, so the program's writes cannot fill it")
            .arg(what);
    if (found.notNull && found.defaultRule && found.defaultRule->nullDefault)
        return QStringLiteral("%1 refuses NULL (NOT NULL) and its default is NULL, so the program's writes cannot "
                              "fill it")
            .arg(what);
    if (found.twice)
        return QStringLiteral("%1 declares one of its rules twice").arg(what);
    return QString();
}

QString tableRuleWords(const Clause &rule)
{
    const Token &first = rule.tokens.first();
    const QString kind = first.is("CHECK")     ? QStringLiteral("a CHECK rule")
                         : first.is("PRIMARY") ? QStringLiteral("a PRIMARY KEY")
                         : first.is("UNIQUE")  ? QStringLiteral("a UNIQUE rule")
                         : first.is("FOREIGN") ? QStringLiteral("a FOREIGN KEY")
                                               : QStringLiteral("a named rule");
    return QStringLiteral("it holds %1 of the whole table (%2), which the program's own table does not")
        .arg(kind, rule.text);
}

// ---------------------------------------------------------------- indexes

// An index statement as SQLite reads it: keywords in capitals, names without their quotes and in capitals (SQLite
// ignores their letter case), IF NOT EXISTS dropped (SQLite keeps the statement without it).
QStringList indexWords(const QString &sql)
{
    static const char *const keywords[] = {"CREATE", "INDEX", "UNIQUE", "ON", "WHERE", "COLLATE", "ASC", "DESC"};
    QStringList out;
    const QList<Token> all = tokens(sql);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Token &t = all.at(i);
        if (t.is("IF") && i + 2 < all.size() && all.at(i + 1).is("NOT") && all.at(i + 2).is("EXISTS")) {
            i += 2;
            continue;
        }
        const bool keyword = t.kind == Token::Word && std::any_of(std::begin(keywords), std::end(keywords),
                                                                  [&](const char *k) { return t.is(k); });
        if (keyword)
            out << QStringLiteral("k:") + t.text.toUpper();
        else if (t.isName())
            out << QStringLiteral("n:") + t.value.toUpper();
        else
            out << QStringLiteral("s:") + t.text;
    }
    return out;
}

// ---------------------------------------------------------------- comparing a table with the program's own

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

// A kind of table as the program declares it.
struct Own {
    QList<Shape> columns;
    QStringList indexSql;
};

Own own(const QString &createSql, const QStringList &indexSql = {})
{
    Own out;
    for (const ColumnDecl &c : readTable(createSql).columns)
        out.columns << shapeOf(c);
    out.indexSql = indexSql;
    return out;
}

// A table as the file keeps it: its statement and its indexes' (an index a UNIQUE column makes has none).
struct Stored {
    QString name;
    QString sql;
    QList<std::pair<QString, QString>> indexes; // name, statement
};

struct Verdict {
    Missing missing;
    bool noRowid = false; // WITHOUT ROWID or a column that hides the rowid: the program names every row by it
    QString how;          // how the table is declared otherwise than the program's own
};

// The statement as SQLite keeps it for a table or an index the program made with it.
QString asStored(const QString &createSql)
{
    QString out = createSql;
    return out.replace(QLatin1String(" IF NOT EXISTS "), QLatin1String(" "));
}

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

const QString kWithoutRowid = QStringLiteral("it is declared WITHOUT ROWID, which the program's own table is not: the "
                                             "program names each row by its rowid");

// The table is taken only where its whole declaration is the program's own, or differs by what the program
// tolerates, each by name:
// - what SQLite itself does not tell apart: letter case, quotes, spacing and comments, the columns' order, the
//   order of a column's rules, and a type spelled otherwise within its affinity;
// - a column the program does not know whose every value the program's writes can leave to it
//   (extraColumnDiffers), and whose name is not one of the row id's (hidesRowid);
// - one of the program's own indexes missing: the start makes it again.
// Anything else (another rule of a column or of the table, anything after the column list, an index the program
// does not make) is refused, named.
Verdict compare(const Db &db, const Stored &stored, const Own &mine)
{
    Verdict out;
    const TableDecl decl = readTable(stored.sql);
    if (!decl.read) {
        out.how = QStringLiteral("its statement does not read as a table's columns");
        return out;
    }
    out.noRowid = tokens(decl.options).size() >= 2 && tokens(decl.options).first().is("WITHOUT");
    QList<Shape> found;
    QHash<QString, qsizetype> at; // by lower-case name
    for (const ColumnDecl &c : decl.columns) {
        at.insert(c.name.toLower(), found.size());
        found << shapeOf(c);
    }
    QList<qsizetype> match;
    for (const Shape &m : mine.columns) {
        match << at.value(m.name.toLower(), -1);
        if (match.last() >= 0)
            continue;
        if (out.missing.first.isEmpty())
            out.missing.first = m.name;
        else
            ++out.missing.more;
    }
    if (!out.missing.first.isEmpty())
        return out;
    if (out.noRowid) {
        out.how = kWithoutRowid;
        return out;
    }
    for (const Shape &s : found)
        if (const QString how = hidesRowid(s); !how.isEmpty()) {
            out.noRowid = true;
            out.how = how;
            return out;
        }

    const auto first = [&]() -> QString {
        for (const ColumnRule rule : kColumnRules)
            for (qsizetype i = 0; i < mine.columns.size(); ++i)
                if (const QString how = rule(mine.columns.at(i), found.at(match.at(i))); !how.isEmpty())
                    return how;
        for (qsizetype i = 0; i < found.size(); ++i)
            if (!match.contains(i))
                if (const QString how = extraColumnDiffers(found.at(i)); !how.isEmpty())
                    return how;
        if (!decl.tableRules.isEmpty())
            return tableRuleWords(decl.tableRules.first());
        if (!decl.options.isEmpty())
            return QStringLiteral("it is declared \"%1\" after its columns, which the program's own table is not")
                .arg(decl.options);
        QList<QStringList> ownIndexes;
        for (const QString &sql : mine.indexSql)
            ownIndexes << indexWords(sql);
        for (const auto &[name, sql] : stored.indexes)
            if (!sql.isEmpty() && !ownIndexes.contains(indexWords(sql)))
                return QStringLiteral("it has the index \"%1\" (%2), which the program does not make").arg(name, sql);
        return QString();
    };
    out.how = first();
    if (!out.how.isEmpty())
        return out;

    // What SQLite reads of the table agrees with the statement as read here: a column, NOT NULL, a default or a
    // PRIMARY KEY that this reading missed refuses the table rather than passing it unseen.
    Stmt info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(stored.name)));
    qsizetype n = 0;
    bool agrees = true;
    for (; info.step(); ++n) {
        const Shape *s = n < found.size() ? &found.at(n) : nullptr;
        agrees = agrees && s && info.text(1).compare(s->name, Qt::CaseInsensitive) == 0 &&
                 (info.number(3) != 0) == s->notNull && info.isNull(4) == !s->defaultRule && info.number(5) == 0;
    }
    if (!agrees || n != found.size())
        out.how = QStringLiteral("its columns as SQLite reads them are not the ones its statement reads as here");
    return out;
}

QString ruledOtherwise(const QString &what, const QString &how)
{
    return QStringLiteral("%1 is not the program's own: %2.").arg(what, how);
}

// Any valid key: the client tables all share one layout, which is read once for all of them.
const QString kAnyKey = QStringLiteral("v5_00000000000000000000000000000000");

// What a CREATE statement of a table or an index declares: its kind ("table", "index"), its name and, for an
// index, the table it is ON; empty where the statement does not read so.
struct Declared {
    QString kind;
    QString name;
    QString table;
};

Declared declared(const QString &sql)
{
    Declared out;
    const QList<Token> all = tokens(sql);
    const auto at = [&](qsizetype i) -> const Token * { return i < all.size() ? &all.at(i) : nullptr; };
    qsizetype i = 0;
    if (!at(i) || !at(i)->is("CREATE"))
        return out;
    for (++i; at(i) && (at(i)->is("UNIQUE") || at(i)->is("TEMP") || at(i)->is("TEMPORARY")); ++i) {
    }
    if (!at(i) || !(at(i)->is("TABLE") || at(i)->is("INDEX")))
        return out;
    const QString kind = at(i)->text.toLower();
    ++i;
    if (at(i + 2) && at(i)->is("IF") && at(i + 1)->is("NOT") && at(i + 2)->is("EXISTS"))
        i += 3;
    // [schema.]name
    if (!at(i) || !at(i)->isName())
        return out;
    QString name = at(i)->value;
    if (at(i + 2) && at(i + 1)->isSign('.') && at(i + 2)->isName()) {
        name = at(i + 2)->value;
        i += 2;
    }
    ++i;
    if (kind == QLatin1String("index")) {
        if (!at(i + 1) || !at(i)->is("ON") || !at(i + 1)->isName())
            return out;
        out.table = at(i + 1)->value;
    }
    out.kind = kind;
    out.name = name;
    return out;
}

// Where an entry of the file's list of tables and indexes is not what SQLite writes for what its statement makes,
// in words for the user; empty where it is. SQLite builds its tables from the statements and finds them by the
// entries' names, so an entry that disagrees with its statement passes every read and breaks the first write.
QString entryProblem(const QString &type, const QString &name, const QString &table, const QString &sql,
                     const QStringList &tables)
{
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const auto isTable = [&](const QString &t) {
        return std::any_of(tables.begin(), tables.end(), [&](const QString &x) { return same(x, t); });
    };
    const QString damaged = QStringLiteral("its list of tables and indexes is damaged: the entry \"%1\" %2.");
    if (type == QLatin1String("index") && sql.isEmpty()) {
        // An index SQLite makes for a UNIQUE or PRIMARY KEY rule: no statement, a name of its own making.
        const QString prefix = QStringLiteral("sqlite_autoindex_") + table + QLatin1Char('_');
        bool numbered = false;
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            name.mid(prefix.size()).toUInt(&numbered);
        if (!numbered || !isTable(table))
            return damaged.arg(name, QStringLiteral("is an index without a statement that SQLite did not make"));
        return QString();
    }
    if (type != QLatin1String("table") && type != QLatin1String("index"))
        return damaged.arg(name, QStringLiteral("is of the kind \"%1\", which SQLite never writes").arg(type));
    const Declared d = declared(sql);
    if (d.kind != type)
        return damaged.arg(name, QStringLiteral("is listed as a %1 but its statement does not make one").arg(type));
    if (!same(d.name, name))
        return damaged.arg(name, QStringLiteral("has a statement that makes \"%1\"").arg(d.name));
    const QString ofTable = type == QLatin1String("table") ? d.name : d.table;
    if (!same(table, ofTable) || !isTable(table))
        return damaged.arg(
            name, QStringLiteral("names the table \"%1\" where its statement names \"%2\"").arg(table, ofTable));
    return QString();
}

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
                Stored &s = statements[q.text(1).toLower()];
                s.name = q.text(1);
                s.sql = q.text(3);
            } else {
                statements[q.text(2).toLower()].indexes.append({q.text(1), q.text(3)});
            }
        }
    }
    const auto check = [&](const QString &table, const Own &mine, const QString &ownSql) {
        const Stored &stored = statements[table.toLower()];
        return asMade(stored, ownSql, mine.indexSql) ? Verdict() : compare(db, stored, mine);
    };
    // What ends a start: a column the program reads that is not there, or no rowid to name a row by.
    const auto reported = [&](const QString &what, const Verdict &v) {
        if (!v.missing.first.isEmpty())
            return lacking(what, v.missing);
        if (!v.how.isEmpty() && (rules == Rules::All || v.noRowid))
            return ruledOtherwise(what, v.how);
        return QString();
    };

    for (const Schema::Table &t : Schema::sharedTables()) {
        if (statements.value(t.name.toLower()).sql.isEmpty())
            continue;
        const Verdict v = check(t.name, own(t.sql, Schema::indexSql(t.name)), t.sql);
        if (const QString problem = reported(DbNames::inWords(db, t.name), v); !problem.isEmpty())
            return problem;
    }

    // Every table named as a client's, listed or not: the start gives each trade table its symbol index.
    const Own tradeLog = own(Schema::tradeLogSql(kAnyKey));
    const Own symbolData = own(Schema::symbolDataSql(kAnyKey));
    for (const QString &table : tables) {
        bool isTradeLog = false;
        const QString key = DbNames::clientKeyOf(table, &isTradeLog);
        if (key.isEmpty())
            continue;
        Own mine = isTradeLog ? tradeLog : symbolData;
        mine.indexSql = Schema::indexSql(table);
        const Verdict v = check(table, mine, isTradeLog ? Schema::tradeLogSql(key) : Schema::symbolDataSql(key));
        if (v.missing.first.isEmpty() && v.how.isEmpty())
            continue;
        if (const QString problem = reported(DbNames::inWords(db, table), v); !problem.isEmpty())
            return problem;
    }
    return QString();
}

QString foreignObjects(const Db &db)
{
    {
        Stmt q = db.prepare(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                           "OR (type = 'table' AND upper(sql) LIKE 'CREATE VIRTUAL TABLE%') "
                                           "ORDER BY type, name"));
        if (q.step()) {
            const QString type = q.text(0) == QLatin1String("table") ? QStringLiteral("virtual table") : q.text(0);
            return QStringLiteral("it holds the %1 \"%2\", which this program never makes.").arg(type, q.text(1));
        }
    }
    // Every entry is a table or an index, named as its statement makes it: a closed list of what SQLite writes.
    QStringList tables;
    {
        QList<std::array<QString, 4>> entries;
        Stmt q = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
        while (q.step()) {
            entries.append({q.text(0), q.text(1), q.text(2), q.text(3)});
            if (q.text(0) == QLatin1String("table"))
                tables << q.text(1);
        }
        for (const auto &[type, name, table, sql] : entries)
            if (const QString problem = entryProblem(type, name, table, sql, tables); !problem.isEmpty())
                return problem;
    }
    // The tables the program makes, and SQLite's own (only SQLite may make a name that starts with "sqlite_": its
    // statistics and counters); any other would stand in the way of one the program makes later, or hold data no
    // export or view of the program shows.
    const QList<Schema::Table> shared = Schema::sharedTables();
    const auto isShared = [&](const QString &name) {
        return std::any_of(shared.begin(), shared.end(),
                           [&](const Schema::Table &t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    tables.sort();
    for (const QString &name : std::as_const(tables)) {
        if (isShared(name) || !DbNames::clientKeyOf(name).isEmpty() ||
            name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        return QStringLiteral("it holds the table \"%1\", which this program never makes.").arg(name);
    }
    return QString();
}

} // namespace SchemaCheck
