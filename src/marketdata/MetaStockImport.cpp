// The MetaStock ASCII import: each file is read whole, refused when it is an intraday file, and stored in
// batches of symbols, each in its own transaction with its symbols' figures, so that a window's write waits at
// most one batch; a run that stops leaves whole batches, and its closing line counts the lines it did not store.
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataCheck.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/MarketDataStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <optional>

using MetaStockReader::Line;

namespace
{

constexpr qint64 kPostIntervalMs = 33; // about 30 banner posts a second

const QString kOtherLayout = QStringLiteral("the line does not hold 7 or 8 values separated by commas");

// Null when the file cannot be opened or read.
std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

namespace MarketDataRuns
{

QStringList writeMetaStockLines(const Db &db, const QList<Line> &lines,
                                const std::function<void(const Line &)> &beforeEach)
{
    QStringList symbols;
    Stmt insert8 = db.prepare(
        QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) VALUES (?, ?, ?, ?)"));
    Stmt update8 = db.prepare(
        QStringLiteral("UPDATE all_MarketData SET companyName = ?, priceClose = ?, priceDate = ? WHERE symbol = ?"));
    Stmt insert7 =
        db.prepare(QStringLiteral("INSERT INTO all_MarketData (symbol, priceClose, priceDate) VALUES (?, ?, ?)"));
    Stmt update7 =
        db.prepare(QStringLiteral("UPDATE all_MarketData SET priceClose = ?, priceDate = ? WHERE symbol = ?"));
    for (const Line &line : lines) {
        if (beforeEach)
            beforeEach(line);
        // The plain decimal text the web runs store too ("12.50" for "0012.5").
        const QString close = MarketDataStore::amountText(line.close);
        const QString date = line.date.trimmed();
        if (line.form == Line::Form::EightFields) {
            insert8.bindAll({line.symbol, line.companyName, close, date}).insertUnlessStored();
            update8.bindAll({line.companyName, close, date, line.symbol}).exec();
        } else if (line.form == Line::Form::SevenFields) {
            insert7.bindAll({line.symbol, close, date}).insertUnlessStored();
            update7.bindAll({close, date, line.symbol}).exec();
        }
        if (line.form == Line::Form::EightFields || line.form == Line::Form::SevenFields)
            symbols << line.symbol;
    }
    symbols.removeDuplicates();
    return symbols;
}

void metaStockImport(JobRun &run, JobList &files)
{
    run.report(MarketDataReport::reshow());
    // Every line of a file is counted once: stored (a price) or skipped; a file not read is named apart. A run
    // that stops counts the lines it did not read: the file in hand's lines not yet stored and every line of the
    // files after it.
    run.setSkippedNoun(QStringLiteral("line"));
    int inHand = -1;     // the file being read; none before the first
    int inHandLines = 0; // its lines neither stored nor skipped yet
    run.setNotDone(
        [&] {
            int left = inHandLines;
            QString later;
            for (int i = inHand + 1; files.at(i, &later); ++i)
                if (const std::optional<QByteArray> bytes = readWhole(later)) {
                    const MetaStockReader::File file = MetaStockReader::readFile(*bytes);
                    left += int(file.lines.size() + file.otherLines.size());
                }
            return left;
        },
        QStringLiteral("line not read"), QStringLiteral("lines not read"));
    run.guard(QStringLiteral("The MetaStock import"), QStringLiteral("price"), [&] {
        QString path;
        for (int i = 0; files.at(i, &path); ++i) {
            inHand = i;
            inHandLines = 0;
            run.checkStop();
            run.setCurrent(QFileInfo(path).fileName());
            const std::optional<QByteArray> bytes = readWhole(path);
            if (!bytes) {
                // A file moved, deleted or unreadable since it was picked: named at the end, the others read.
                run.skipFile(QFileInfo(path).fileName(), QStringLiteral("the file could not be read"));
                continue;
            }
            const MetaStockReader::File file = MetaStockReader::readFile(*bytes);
            if (file.intraday) {
                // Refused with its notice; the files after it are still read.
                run.report(MarketDataReport::fileNotice(MarketDataReport::Notice::IntradayFile));
                run.skipFile(QFileInfo(path).fileName(), QStringLiteral("an intraday file"));
                continue;
            }
            // A line of another layout, or whose values are not plausible market data, is skipped (named in
            // the closing line, too many to announce one by one); the rest of the file is stored.
            const QString name = QFileInfo(path).fileName();
            for (int number : file.otherLines)
                run.skip(QStringLiteral("%1, line %2").arg(name).arg(number), kOtherLayout, false);
            QList<Line> plausible;
            // Each value is named as the file holds it.
            for (const Line &line : file.lines) {
                QString problem = MarketDataCheck::symbol(line.symbol);
                for (const QString &p :
                     {MarketDataCheck::price(line.close), line.form == Line::Form::EightFields
                                                              ? MarketDataCheck::eightDigitDate(line.fileDate)
                                                              : MarketDataCheck::date(line.date, line.fileDate)})
                    if (problem.isEmpty())
                        problem = p;
                if (problem.isEmpty())
                    plausible << line;
                else
                    run.skip(QStringLiteral("%1, line %2").arg(name).arg(line.number), problem, false);
            }
            inHandLines = int(plausible.size());
            QElapsedTimer sincePost;
            for (const JobRun::Batch &b :
                 JobRun::storeBatches(int(plausible.size()), [&](int i) { return plausible.at(i).symbol; })) {
                const QList<Line> batch = plausible.mid(b.first, b.end - b.first);
                run.store([&] {
                    run.countStored(int(batch.size()));
                    return writeMetaStockLines(run.db(), batch, [&](const Line &line) {
                        run.checkStop();
                        if (!sincePost.isValid() || sincePost.elapsed() >= kPostIntervalMs) {
                            run.progress(QStringLiteral("Loading ") + line.symbol);
                            sincePost.start();
                        }
                    });
                });
                inHandLines -= int(batch.size());
            }
        }
        files.close();
        run.end(MarketDataReport::Reload::MarketData);
    });
    files.close();
}

} // namespace MarketDataRuns
