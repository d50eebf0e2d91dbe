/*
 * Holds the service panel's rules as static functions that touch no widget: texts go in, and
 * button states, positions, caption faces or stored keys come out. Service texts are first reduced
 * to an enum value, on which both the enabling and the price and dividend captions depend. The key
 * functions work on the parameter store passed to them and keep no state between calls.
 */
#include "pages/marketdata/ServicePanelData.h"

#include "app/UserParameters.h"
#include "pages/marketdata/MarketDataGridData.h"

ServicePanelData::Service ServicePanelData::service(const QString &text)
{
    const QString t = text.trimmed();
    // Text of blanks only also counts as no service, while " tiingo " still matches Tiingo.
    if (t.isEmpty())
        return Service::None;
    const std::pair<const QString *, Service> named[] = {{&kAlphavantage, Service::Alphavantage},
                                                         {&kMarketStack, Service::MarketStack},
                                                         {&kTiingo, Service::Tiingo},
                                                         {&kMetaStock, Service::MetaStock}};
    for (const auto &[name, s] : named) {
        if (t.compare(*name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return Service::Other;
}

std::optional<ServicePanelData::Buttons> ServicePanelData::enabling(const QString &serviceText,
                                                                    const QString &symbolSetText)
{
    using Set = MarketDataGridData::SymbolSet;
    const Service s = service(serviceText);
    const Set set = MarketDataGridData::symbolSet(symbolSetText);
    switch (s) {
    case Service::None:
        return Buttons{};
    case Service::MetaStock:
        // Loading from disk needs no key, so only the price button is on, whatever the symbol set.
        return Buttons{false, false, true, false};
    case Service::Other:
        return std::nullopt;
    default:
        break;
    }
    // Reached only by the three web services; an unrecognised symbol set leaves the buttons
    // unchanged.
    if (set == Set::None)
        return std::nullopt;
    // The entire market allows key editing but no downloads. For Tiingo with any other recognised
    // set the result is edit, cancel and prices on, dividends off.
    const bool listed = set != Set::EntireMarket;
    return Buttons{true, true, listed, listed && s != Service::Tiingo};
}

std::optional<QString> ServicePanelData::restoreChoice(const UserParameters &params, const QString &name,
                                                       const QString &currentText)
{
    // A true result means the row was just created from the box's own text, so there is nothing to
    // select.
    if (params.insertIfMissing(name, currentText))
        return std::nullopt;
    return params.text(name);
}

QString ServicePanelData::storedKey(const UserParameters &params, const QString &service)
{
    // The service text is the parameter's name, so without a service there is no row to look up.
    if (service.isEmpty())
        return QString();
    return params.text(service).value_or(QString());
}

QString ServicePanelData::startKeyEdit(const UserParameters &params, const QString &service)
{
    // Inserts only when the row is missing, so a key stored earlier survives and is what the next
    // line returns.
    params.insertIfMissing(service, QString());
    return storedKey(params, service);
}

QString ServicePanelData::saveKey(const UserParameters &params, const QString &service, const QString &typed)
{
    params.write(service, typed.trimmed());
    return storedKey(params, service);
}

ServicePanelData::Lefts ServicePanelData::layout(int windowWidth, int priceButtonLeft, const Widths &w)
{
    Lefts l;
    // Five gaps are counted though only four lie between the controls; the spare one at the right
    // end shifts the row 6 pixels left of the middle. With the default widths the row is 774, so a
    // 1400 pixel window puts the label at 313, the service box at 422, the key field at 790,
    // Edit/Save at 915 and Cancel at 1005. In a window narrower than the row the label's left edge
    // turns negative.
    const int row = w.label + w.serviceBox + w.keyField + w.editKey + w.cancel + 5 * 12;
    l.label = (windowWidth - row) / 2;
    l.serviceBox = l.label + w.label + 12;
    l.keyField = l.serviceBox + w.serviceBox + 12;
    l.editKey = l.keyField + w.keyField + 12;
    l.cancel = l.editKey + w.editKey + 12;
    l.separator = (windowWidth - w.separator - 12) / 2;
    l.throttle = priceButtonLeft + 138;
    return l;
}

ServicePanelData::CaptionFace ServicePanelData::captionFace(Button button, int w, int h, bool hover, bool enabled,
                                                            const QString &serviceText, const QString &editCaption)
{
    // Places are whole pixels, cut toward zero.
    const int y75 = int(0.75 * h);
    // A button 30 pixels high gets the baselines 22 and 24.
    const int y80 = int(0.8 * h);
    const Service s = service(serviceText);
    // Clear and Manual Entry are settled first because they react to hover alone; the other
    // buttons also depend on the enabled state.
    switch (button) {
    case Button::Clear:
        return hover ? CaptionFace{QStringLiteral("Clear"), 24, true, 3, y80}
                     : CaptionFace{QStringLiteral("Clear"), 20, false, w / 7, y75};
    case Button::ManualEntry:
        return hover ? CaptionFace{QStringLiteral("Manual Entry"), 21, true, 1, y75}
                     : CaptionFace{QStringLiteral("Manual Entry"), 20, false, w / 15, y75};
    default:
        break;
    }

    const bool lit = hover && enabled;
    switch (button) {
    case Button::EditKey:
        return lit ? CaptionFace{editCaption, 20, true, 21, y80} : CaptionFace{editCaption, 18, false, 23, y80};
    case Button::Cancel:
        return lit ? CaptionFace{QStringLiteral("Cancel"), 20, true, w / 40, y80}
                   : CaptionFace{QStringLiteral("Cancel"), 18, false, w / 10, y80};
    case Button::Throttle:
        return {QStringLiteral("Download Speed"), 16, lit, lit ? w / 15 : w / 10, y80};
    case Button::Prices:
        // Size and place follow hover even on a disabled button, while bold needs both. At width
        // 140 the text starts at 20, and at 15 under the pointer.
        if (isWebService(s))
            return hover ? CaptionFace{QStringLiteral("Download Prices"), 21, lit, w / 9, y75}
                         : CaptionFace{QStringLiteral("Download Prices"), 20, false, w / 7, y75};
        if (s == Service::MetaStock)
            return {QStringLiteral("Load Prices From Disk"), 20, lit, hover ? 1 : 8, y75};
        // With no service, or one outside the list, the caption names both ways of getting prices.
        return {QStringLiteral("Load/Download Prices"), 20, lit, 8, y75};
    case Button::Dividends:
        // Only web services get the larger hover face; otherwise hovering an enabled button
        // changes just the weight.
        if (isWebService(s) && hover)
            return {QStringLiteral("Download Dividends"), 21, lit, w / 9, y75};
        return {QStringLiteral("Download Dividends"), 20, lit, w / 7, y75};
    default:
        return {};
    }
}

std::function<ServicePanelData::CaptionFace(int, int, bool, bool)>
ServicePanelData::captions(Button button, const QString &service, const QString &editCaption)
{
    // Captures copies of the button, service and caption, so the function can outlive the
    // arguments. It does not follow later changes; a new service or caption needs a new function.
    return [=](int width, int height, bool hover, bool enabled) {
        return captionFace(button, width, height, hover, enabled, service, editCaption);
    };
}
