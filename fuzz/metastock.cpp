// MetaStock ASCII files, as any program (or none) wrote them.
#include "FuzzTarget.h"

#include "marketdata/MetaStockReader.h"

#include <QByteArray>
#include <QString>

MERVOLIN_FUZZ_TARGET(metastock)
{
    using namespace MetaStockReader;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const File file = readFile(bytes);
    if (file.intraday)
        FUZZ_CHECK(file.lines.isEmpty());
    FUZZ_CHECK(file.lines.size() <= splitLines(bytes).size());
    for (const Line &line : file.lines) {
        FUZZ_CHECK(line.form != Line::Form::Skipped);
        // A value never takes a line end, or the field separator, into the table.
        for (const QString *value : {&line.symbol, &line.companyName, &line.close, &line.date})
            FUZZ_CHECK(!value->contains(QLatin1Char('\n')) && !value->contains(QLatin1Char('\r')) &&
                       !value->contains(QLatin1Char(',')));
    }
}
