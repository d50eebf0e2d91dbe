#pragma once

// Every statement the calculations run, by name. The texts are fixed; {tl} and {sd} stand for the
// current client's trade log and position totals, filled in from the validated client key when a
// statement is prepared. Values are always bound.
namespace CalcSql
{

enum Id {
    // shared
    TableCount,
    RealAsText,
    TradeLogLastRowid,
    AllDividends,
    SymbolDividends,
    SymbolDividendsBySymbol,

    // stock level
    K01Select,
    K01SelectSymbol,
    K01Update,
    K02Select,
    K02SelectSymbol,
    K02Update,
    K03Select,
    K03SelectSymbol,
    K03Update,
    K04Select,
    K04SelectSymbol,
    K04Update,
    K05Select,
    K05SelectSymbol,
    K05Update,
    K06Select,
    K06SelectSymbol,
    K06Update,
    K06Zero,
    K06ZeroSymbol,
    K07Select,
    K07SelectSymbol,
    K07Update,

    // per trade
    OpenTradeInputs,
    ClientTradeInputs,
    SymbolOpenTradeInputs,
    SymbolTradeInputs,
    TradeInputs,
    TradeFigures,
    TradeFiguresAndPrice,
    TradePrice,
    TradeDividends,
    TradePriceAndDividends,
    T03Update,
    T04Update,
    T05Update,
    T06Update,
    T07Update,
    T08Update,
    T09Update,
    T10Update,
    T11Update,
    T12Update,

    // per symbol
    FollowedStockCount,
    FollowedStocks,
    FollowedStock,
    Positions,
    Position,
    PositionAllTotals,
    PositionTotalsButDividends,
    S01Update,
    S02Update,
    S04Update,
    S05Update,
    S06Update,
    S07Update,
    S08Update,
    S09Update,
    S10Update,
    S11Update,
    S12Update,
    S13Update,
    S14Update,
    S15Update,
    S16Update,
    SharedPriceAndTotals,
    SharedTotals,
    SharedPrice,

    Count
};

// The statement's text, with its {tl} / {sd} placeholders.
const char *text(Id id);

} // namespace CalcSql
