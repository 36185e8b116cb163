#pragma once
// Navigation requests. Every part of the interface that wants the application
// to act outside its own view (open a window on a destination, share or save
// an image, open a web page, export, quit) sends a Route to the Router it
// finds in its environment. The interface only describes the request; the
// application's router performs it. Views shown outside the application
// (render scenes, tests) get a RecordingRouter that only records.
#include "ActivityModel/App/DeepLink.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Navigation/Destination.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace stridelog {

enum class SystemSettingsPane { inputMonitoring, loginItems };

template <>
struct RawValues<SystemSettingsPane> {
    static constexpr std::array<std::pair<SystemSettingsPane, const char*>, 2> table { {
        { SystemSettingsPane::inputMonitoring, "inputMonitoring" },
        { SystemSettingsPane::loginItems, "loginItems" },
    } };
};

// Where a sharing picker points, in the sending window's content coordinates
// (origin top left). The all-zero rectangle names no particular place.
struct ShareAnchor {
    QRectF rect;

    static ShareAnchor none() { return { QRectF(0, 0, 0, 0) }; }
    bool operator==(const ShareAnchor& other) const { return rect == other.rect; }
};

class Route {
public:
    enum class Kind {
        openMainWindow,
        openSettings,
        shareSheet,
        shareImage,
        saveImage,
        openSystemSettings,
        openURL,
        openBadges,
        openStamps,
        openFeedback,
        openWidgets,
        welcome,
        whatsNew,
        exportCSV,
        revealDataFolder,
        quit,
    };

    // Open the main window, on `tab` when one is given.
    static Route openMainWindow(std::optional<DeepLink::Tab> tab = std::nullopt);
    static Route openSettings(SettingsPane pane);
    static Route shareSheet(const ShareCardType& card);
    static Route shareImage(QByteArray image, ShareAnchor anchor);
    static Route saveImage(QByteArray image, QString suggestedName);
    static Route openSystemSettings(SystemSettingsPane pane);
    static Route openURL(QUrl url);
    static Route openBadges(std::optional<QString> badgeID = std::nullopt);
    static Route openStamps(int year);
    static Route openFeedback() { return Route(Kind::openFeedback); }
    static Route openWidgets() { return Route(Kind::openWidgets); }
    static Route welcome() { return Route(Kind::welcome); }
    static Route whatsNew() { return Route(Kind::whatsNew); }
    static Route exportCSV() { return Route(Kind::exportCSV); }
    static Route revealDataFolder() { return Route(Kind::revealDataFolder); }
    static Route quit() { return Route(Kind::quit); }

    // openMainWindow on the challenges tab; made once.
    static const Route& openChallenges();
    // The route of an app link: its tab, or today for anything that is not a
    // recognised link (any other URL included).
    static Route fromDeepLink(const QUrl& url);
    static Route fromLink(const std::optional<DeepLink>& link);

    Kind kind() const { return kind_; }

    // Payloads; each answers only for its own kind (else nothing / empty).
    std::optional<DeepLink::Tab> tab() const;
    std::optional<SettingsPane> settingsPane() const;
    std::optional<ShareCardType> shareCard() const;
    QByteArray imageData() const;
    std::optional<ShareAnchor> anchor() const;
    std::optional<QString> suggestedName() const;
    std::optional<SystemSettingsPane> systemSettingsPane() const;
    std::optional<QUrl> url() const;
    std::optional<QString> badgeID() const;
    std::optional<int> year() const;

    // A short readable form for logs and test failures; image bytes and
    // addresses are not shown.
    QString description() const;

    // The case and every payload: image data byte for byte, anchors by
    // rectangle, URLs by URL equality.
    bool operator==(const Route& other) const = default;

private:
    struct Image {
        QByteArray data;
        ShareAnchor anchor;
        bool operator==(const Image&) const = default;
    };
    struct Save {
        QByteArray data;
        QString suggestedName;
        bool operator==(const Save&) const = default;
    };
    struct Badges {
        std::optional<QString> id;
        bool operator==(const Badges&) const = default;
    };
    struct MainWindow {
        std::optional<DeepLink::Tab> tab;
        bool operator==(const MainWindow&) const = default;
    };
    using Payload = std::variant<std::monostate, MainWindow, SettingsPane, ShareCardType, Image, Save,
        SystemSettingsPane, QUrl, Badges, int>;

    explicit Route(Kind kind, Payload payload = std::monostate {})
        : kind_(kind)
        , payload_(std::move(payload))
    {
    }

    Kind kind_;
    Payload payload_;
};

// Performs routes. Called on the main thread; never fails towards the caller:
// what cannot be done is dropped.
class Router {
public:
    virtual ~Router() = default;
    virtual void route(const Route& route) = 0;
    // Performs the route and says whether the desktop took it: false when an
    // openURL route found no program to open its address (or was refused),
    // so that the view can say so in place. Every other route counts as
    // taken.
    virtual bool routeTaken(const Route& route)
    {
        this->route(route);
        return true;
    }
};

// Records every route it receives, oldest first, and performs nothing.
class RecordingRouter final : public Router {
public:
    void route(const Route& route) override { routes_.push_back(route); }
    // Records the route; taken unless told otherwise (setTakesRoutes).
    bool routeTaken(const Route& route) override
    {
        routes_.push_back(route);
        return takesRoutes_;
    }
    const std::vector<Route>& routes() const { return routes_; }
    void reset()
    {
        routes_.clear();
        takesRoutes_ = true;
    }
    // What routeTaken answers: false stands for a desktop without a program
    // for the address.
    void setTakesRoutes(bool takes) { takesRoutes_ = takes; }

    // The one recording router of views that nobody gave a router; made on
    // first use, kept for the life of the process.
    static const std::shared_ptr<RecordingRouter>& shared();

private:
    std::vector<Route> routes_;
    bool takesRoutes_ = true;
};

// Web pages and mail only: an openURL route may hand the desktop an https
// address with a host, a mailto address, one of the application's own links
// or the address of a local document the application itself allowed (the
// installed acknowledgements). Everything else (any other file, http,
// javascript, other applications' schemes, URLs that are not valid) is
// refused.
bool isOpenableURL(const QUrl& url);

// Lets openURL routes open this one local file (an absolute, canonical path
// of a document the application ships), for the life of the process. Main
// thread.
void allowLocalDocument(const QString& canonicalPath);

// Opens `url` with `opener` (the desktop's default handler when none is
// given) when isOpenableURL allows it; a refused URL is logged (its address
// private) and not opened. True when the opener accepted it.
bool openExternalURL(const QUrl& url, const std::function<bool(const QUrl&)>& opener = {});

} // namespace stridelog
