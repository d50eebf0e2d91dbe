#pragma once

#include "pages/ButtonCaption.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class UserParameters;

// The Market Data page's service panel without widgets: the data services of the service box, which of
// the page's four service buttons each service and symbol set enables, and where the panel's controls
// stand at a window width.
class ServicePanelData
{
public:
    // The service box's rows, in order; the first, empty row chooses nothing.
    static inline const QString kAlphavantage = QStringLiteral("Alphavantage");
    static inline const QString kMarketStack = QStringLiteral("MarketStack");
    static inline const QString kTiingo = QStringLiteral("Tiingo");
    static inline const QString kMetaStock = QStringLiteral("EODData MetaStock ASCII Format (Load From Disk)");
    static QStringList serviceItems() { return {QString(), kAlphavantage, kMarketStack, kTiingo, kMetaStock}; }

    enum class Service { None, Alphavantage, MarketStack, Tiingo, MetaStock, Other };
    // Trimmed, letter case ignored; the empty text is None, text outside the box's rows Other.
    static Service service(const QString &text);
    static bool isWebService(Service s)
    {
        return s == Service::Alphavantage || s == Service::MarketStack || s == Service::Tiingo;
    }

    // Enabled states of Edit/Save, Cancel, the price button and the dividend button.
    struct Buttons {
        bool editKey = false;
        bool cancel = false;
        bool prices = false;
        bool dividends = false;
        bool operator==(const Buttons &) const = default;
    };
    // The states for a service and a symbol set (box texts); nothing where the buttons keep their states
    // (a web service with a symbol set outside the three, or a service outside the box's rows).
    static std::optional<Buttons> enabling(const QString &service, const QString &symbolSet);

    // The stored choices. A box restores its choice from its setting: when the setting is missing it is
    // inserted with the box's current text and the box keeps it (nothing comes back); otherwise the stored
    // text comes back for the box to select.
    static std::optional<QString> restoreChoice(const UserParameters &params, const QString &name,
                                                const QString &currentText);

    // Access keys, one row per web service named by the service box's text, holding the key trimmed. A
    // service without a row, and no service at all, has the empty key.
    static QString storedKey(const UserParameters &params, const QString &service);
    // Edit pressed: the service's row is made at its first edit (with the empty key); the stored key comes back
    // for the key field.
    static QString startKeyEdit(const UserParameters &params, const QString &service);
    // Save pressed: stores the typed key trimmed and gives back the key as stored.
    static QString saveKey(const UserParameters &params, const QString &service, const QString &typed);

    // Left edges of the panel's controls at a window width: the label, the service box, the key field,
    // Edit/Save and Cancel in one row with 12 pixels between them, centred 6 pixels left of the window's
    // middle; the separator likewise; Download Speed 138 pixels right of the price button.
    struct Widths {
        int label = 97;
        int serviceBox = 356;
        int keyField = 113;
        int editKey = 78;
        int cancel = 70;
        int separator = 800;
    };
    struct Lefts {
        int label = 0;
        int serviceBox = 0;
        int keyField = 0;
        int editKey = 0;
        int cancel = 0;
        int separator = 0;
        int throttle = 0;
        bool operator==(const Lefts &) const = default;
    };
    static Lefts layout(int windowWidth, int priceButtonLeft, const Widths &widths);
    static Lefts layout(int windowWidth, int priceButtonLeft) { return layout(windowWidth, priceButtonLeft, {}); }

    // The page's seven drawn buttons and how each draws its caption: the text, its pixel size and weight,
    // and the left end x and baseline y in the button, from the button's size alone (no text is measured).
    enum class Button { Clear, EditKey, Cancel, Throttle, ManualEntry, Prices, Dividends };
    using CaptionFace = ButtonCaption;
    // `enabled` is the button's enabled state (Clear and Manual Entry always draw as enabled); a caption is
    // bold only while enabled and hovered. The price and dividend captions follow the service text, Edit/Save
    // shows editCaption ("Edit" or "Save").
    static CaptionFace captionFace(Button button, int width, int height, bool hover, bool enabled,
                                   const QString &service = QString(), const QString &editCaption = QString());
    // The same for any size and state, as ButtonLooks::setMenuFaces asks for it.
    static std::function<CaptionFace(int width, int height, bool hover, bool enabled)>
    captions(Button button, const QString &service = QString(), const QString &editCaption = QString());
};
