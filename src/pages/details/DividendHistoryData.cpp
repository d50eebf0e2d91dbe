/*
 * Supplies the dividend history grid with rows, cell texts and sort types, and computes where its
 * controls go when it is enlarged or shrunk. load() first removes the symbol's entries with an
 * empty amount, then returns the rest with the latest ex-dividend date first. useDividend() goes
 * the other way and copies one dividend into the symbol's market data. The layout and caption
 * methods are plain calculations on the values passed in.
 */
#include "pages/details/DividendHistoryData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "pages/details/SymbolInfoData.h"

QList<DividendHistoryData::Dividend> DividendHistoryData::load(const Db &db, const QString &symbol)
{
    QList<Dividend> dividends;
    if (SymbolInfoData::isNoSymbol(symbol))
        return dividends;
    // Only when there is one to remove: a delete of nothing would still take the write lock and wait for it.
    const QString empty = QStringLiteral("FROM common_DividendHistory WHERE divi_amount = '' AND divi_symbol = ?");
    // Test and delete share one FROM tail, so they cannot disagree about the rows. A NULL amount
    // matches neither, since NULL = '' is not true in SQL.
    if (db.scalarNumber(QStringLiteral("SELECT EXISTS (SELECT 1 ") + empty + QLatin1Char(')'), {symbol}) != 0)
        db.exec(QStringLiteral("DELETE ") + empty, {symbol});
    // The column order must match the field order of Dividend, which is filled by position below.
    Stmt q = db.prepare(QStringLiteral("SELECT divi_amount, divi_declarationDate, divi_exDividendDate, "
                                       "divi_paymentDate, divi_recordDate FROM common_DividendHistory "
                                       "WHERE divi_symbol = ? ORDER BY divi_exDividendDate DESC"));
    q.bind(1, symbol);
    while (q.step())
        dividends.append(Dividend{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)});
    return dividends;
}

// Chosen by caption, so it works for any column order; an unknown caption gives an empty text. Row
// counts from 0 and is shown from 1.
QString DividendHistoryData::cell(const QString &caption, const Dividend &d, int row)
{
    if (caption == QLatin1String("Row"))
        return QString::number(row + 1);
    // At least two and at most eight decimals: 0.5 shows as 0.50, 0.123456 in full.
    if (caption == QLatin1String("Amount"))
        return TextConv::format(TextConv::toDouble(d.amount), QStringLiteral("0.00######"));
    if (caption == QLatin1String("Declared Date"))
        return d.declarationDate;
    if (caption == QLatin1String("Ex-Dividend Date"))
        return d.exDividendDate;
    if (caption == QLatin1String("Payment Date"))
        return d.paymentDate;
    if (caption == QLatin1String("Record Date"))
        return d.recordDate;
    return QString();
}

bool DividendHistoryData::sortsAsNumber(const QString &caption)
{
    return caption == QLatin1String("Row") || caption == QLatin1String("Amount");
}

// Trims only for the test; the amount is stored as passed in. True means the update was issued,
// not that a market data row matched.
bool DividendHistoryData::useDividend(const Db &db, const QString &symbol, const QString &amount,
                                      const QString &exDividendDate)
{
    if (SymbolInfoData::isNoSymbol(symbol) || amount.trimmed().isEmpty())
        return false;
    db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = ?, divi_exDividendDate = ? WHERE symbol = ?"),
            {amount, exDividendDate, symbol});
    return true;
}

DividendHistoryData::MaxMinLayout DividendHistoryData::maxMinPressed(const QString &caption, const QRect &button,
                                                                     const QRect &grid, const QRect &useDividend,
                                                                     int pagePanelHeight)
{
    // Starts from the present places, so a caption other than Max or Min changes nothing.
    MaxMinLayout l{caption, button, grid, useDividend, false};
    if (caption == QLatin1String("Max")) {
        l.caption = QStringLiteral("Min");
        l.button.moveTop(120);
        l.grid = QRect(grid.left(), l.button.top() + button.height(), 700, pagePanelHeight - 100);
        l.gridBottomAnchored = true;
    } else if (caption == QLatin1String("Min")) {
        l.caption = QStringLiteral("Max");
        // Works back from a fixed grid top of 320: a button 16 high goes to 304 and the grid
        // begins right below it.
        l.button.moveTop(320 - button.height());
        l.grid = QRect(grid.left(), l.button.top() + button.height(), 407, 122);
    } else {
        return l;
    }
    // The Use Dividend button rides on the grid's top right corner.
    l.useDividend.moveTopLeft(QPoint(l.grid.left() + l.grid.width() - useDividend.width(), l.button.top()));
    return l;
}

QPoint DividendHistoryData::captionPosition(SmallButton button, const QSize &size, bool enabled, bool hover)
{
    const int w = size.width();
    const int h = size.height();
    // int() cuts the fraction off: a height of 18 gives 14 here and 15 for high.
    const int low = int(h * 0.8);
    const int high = int(h * 0.85);
    // A disabled button under the mouse falls through to the normal positions.
    if (enabled && hover) {
        switch (button) {
        case SmallButton::Set:
            return QPoint(8, high);
        case SmallButton::MaxMin:
            return QPoint(5, high);
        case SmallButton::UseDividend:
            return QPoint(0, high);
        }
    }
    switch (button) {
    case SmallButton::Set:
        return QPoint(w / 4, high);
    case SmallButton::MaxMin:
        return QPoint(w / 5, low);
    case SmallButton::UseDividend:
        return QPoint(8, low);
    }
    return QPoint();
}
