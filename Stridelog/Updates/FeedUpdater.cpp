/*
 * Runs one update cycle at a time: a timer or the user starts a check, the feed's answer is parsed
 * and compared with the running build, and a newer package is downloaded, verified and kept for
 * installing. The steps are driven by network replies on the main thread, with m_busy held from
 * the start of a check to finishCycle(), which rearms the timer. The partial file exists only
 * during a download, and the verified path is set only after the signature has passed. start()
 * must succeed before any check can run.
 */
#include "Stridelog/Updates/FeedUpdater.h"

#include "Platform/Places.h"

#include "Stridelog/Launch/ServiceAddress.h"

#include "Platform/Log.h"
#include "Stridelog/Updates/Ed25519.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace stridelog {

namespace {

// 64 KiB, or 65536 bytes; check() aborts a feed that grows beyond it.
constexpr qint64 maxFeedBytes = 64 * 1024;
constexpr int transferTimeoutMs = 60 * 1000;
const char* const checksKey = "StridelogUpdateAutomaticChecks";
const char* const downloadsKey = "StridelogUpdateAutomaticDownloads";

// Eighteen digits at most, so the largest value, 999999999999999999, fits 64 bits and the
// conversion cannot overflow. Signs, dots and an empty text give nullopt.
std::optional<qulonglong> buildNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toULongLong();
}

// A file name of plain characters only, so that no feed can steer where the
// file lands.
QString safeFileName(const QUrl& url)
{
    // The first character must be a letter or digit, which rules out "..", hidden names and the
    // empty name of an address ending in a slash. Those get the fixed name instead.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    const QString name = url.fileName();
    return plain.match(name).hasMatch() ? name : QStringLiteral("stridelog-update");
}

} // namespace

FeedUpdater::FeedUpdater(Inputs inputs, QObject* parent)
    : SoftwareUpdater(parent)
    , m_inputs(std::move(inputs))
    , m_network(new QNetworkAccessManager(this))
{
    // Redirects may not lead from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The timer fires once, so whatever follows a timeout has to arm it again: finishCycle() after
    // a check, scheduleNext() otherwise.
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        if (automaticallyChecksForUpdates() && !m_busy)
            check();
        else
            scheduleNext();
    });
}

FeedUpdater::~FeedUpdater()
{
    // abort() emits finished at once, so a running download may already have gone through
    // failDownload() and cleared m_partial before the test below.
    if (m_reply)
        m_reply->abort();
    if (m_partial) {
        m_partial->close();
        m_partial->remove();
    }
}

bool FeedUpdater::isFetchable(const QUrl& url, bool allowLoopbackHttp)
{
    return isAcceptableServiceURL(url, allowLoopbackHttp);
}

bool FeedUpdater::start(UpdaterError* error)
{
    if (m_started)
        return true;
    // All three are checked before m_started is set, so a refused start leaves the updater idle
    // and may be tried again. onFeed() relies on the running build being a number from here on.
    if (!isFetchable(m_inputs.feedURL, m_inputs.allowLoopbackHttp)
        || m_inputs.publicKey.size() != Ed25519::publicKeyLength || !buildNumber(m_inputs.runningBuild)) {
        if (error)
            *error = { UpdaterErrorCode::feedMalformed, QStringLiteral("unusable feed address, key or build") };
        return false;
    }
    // Private, with every folder above it that is made here.
    if (!makePrivateFolder(m_inputs.downloadFolder)) {
        if (error)
            *error = { UpdaterErrorCode::downloadFailed, QStringLiteral("no download folder") };
        return false;
    }
    m_started = true;
    // A file left from an earlier run is never offered without a new check.
    QDir folder(m_inputs.downloadFolder);
    // This also clears ".part" files that an interrupted run left behind.
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    Q_EMIT canCheckForUpdatesChanged(true);
    // The first wait is the fixed delay, whatever the date of the last check.
    m_schedule.start(m_inputs.firstCheckDelayMs);
    return true;
}

bool FeedUpdater::automaticallyChecksForUpdates() const
{
    // Without a settings object checks count as on, and the setter below does nothing.
    return m_inputs.settings ? m_inputs.settings->value(QLatin1String(checksKey), true).toBool() : true;
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(checksKey), on);
}

// Off by default. This does not hold back the download itself, which follows any newer build;
// installAtQuitIfAllowed() reads it to decide about installing at quit.
bool FeedUpdater::automaticallyDownloadsUpdates() const
{
    return m_inputs.settings ? m_inputs.settings->value(QLatin1String(downloadsKey), false).toBool() : false;
}

void FeedUpdater::setAutomaticallyDownloadsUpdates(bool on)
{
    if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(downloadsKey), on);
}

std::optional<Instant> FeedUpdater::lastUpdateCheckDate() const
{
    if (!m_inputs.settings)
        return std::nullopt;
    return Instant::fromIso8601(m_inputs.settings->value(QLatin1String(lastCheckKey)).toString());
}

void FeedUpdater::scheduleNext()
{
    if (!m_started)
        return;
    const std::optional<Instant> last = lastUpdateCheckDate();
    double wait = m_inputs.checkIntervalSeconds;
    // With the daily interval of 86400 seconds, a check 21600 seconds ago leaves 64800 to wait. A
    // last check dated in the future, after the clock was set back, would give more than a day and
    // is cut to one interval.
    if (last)
        wait = std::clamp(double(m_inputs.checkIntervalSeconds) - (m_inputs.now() - *last), 0.0,
            double(m_inputs.checkIntervalSeconds));
    // The cap of 2.0e9 milliseconds keeps the conversion within int, whose largest value is
    // 2147483647.
    m_schedule.start(int(std::min(wait * 1000.0, 2.0e9)));
}

void FeedUpdater::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // Set before the signal, so that canCheckForUpdates() already gives the new answer to its
    // listeners.
    m_busy = busy;
    Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

void FeedUpdater::checkForUpdates()
{
    if (!m_started || m_busy)
        return;
    check();
}

void FeedUpdater::check()
{
    setBusy(true);
    // A check the user asked for replaces the scheduled one; finishCycle() sets the next.
    m_schedule.stop();
    QNetworkRequest request(m_inputs.feedURL);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // The limit is applied while data arrives, as the announced length may be missing or wrong.
    // The abort reaches onFeed() as a network error.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFeed(reply); });
}

void FeedUpdater::onFeed(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qCWarning(log::updates(), "feed not fetched: %d %d", int(reply->error()), status);
        finishCycle(UpdaterError { UpdaterErrorCode::feedUnreachable, reply->errorString() });
        return;
    }
    const QByteArray body = reply->readAll();
    // Written once a body has arrived with status 200, even if it then proves malformed; a failed
    // fetch leaves the earlier date.
    if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(lastCheckKey), m_inputs.now().iso8601());
    Q_EMIT didFinishLoadingFeed();

    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    const QJsonObject feed = document.object();
    Offer offer;
    offer.item.displayVersion = feed.value(QStringLiteral("version")).toString();
    offer.item.build = feed.value(QStringLiteral("build")).toString();
    offer.url = QUrl(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    const double size = feed.value(QStringLiteral("size")).toDouble(-1);
    // JSON numbers are doubles, so the size must be whole and within the limit: 123456 is kept,
    // while 123456.5, 0 or a missing value becomes -1, which is refused below as a failed
    // download.
    offer.size = size >= 1 && size <= double(m_inputs.maxDownloadBytes) && size == std::floor(size) ? qint64(size) : -1;
    const auto signature = QByteArray::fromBase64Encoding(
        feed.value(QStringLiteral("signature")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<qulonglong> offered = buildNumber(offer.item.build);
    if (parse.error != QJsonParseError::NoError || !document.isObject() || offer.item.displayVersion.isEmpty()
        || offer.item.displayVersion.size() > 64 || !offered) {
        finishCycle(UpdaterError { UpdaterErrorCode::feedMalformed, QStringLiteral("malformed feed") });
        return;
    }
    // Only build numbers decide, never the version text: with 150 running, an offered 150 or 149
    // is no update and 151 is one.
    if (*offered <= *buildNumber(m_inputs.runningBuild)) {
        Q_EMIT didNotFindUpdate();
        finishCycle(std::nullopt);
        return;
    }
    Q_EMIT didFindValidUpdate(offer.item);
    // The update has been announced by now, so a bad address, size or signature is reported as a
    // failed download, with the same signals as a real one.
    if (!isFetchable(offer.url, m_inputs.allowLoopbackHttp) || offer.size < 0) {
        Q_EMIT willDownloadUpdate();
        failDownload(UpdaterErrorCode::downloadFailed, QStringLiteral("unusable download address or size"));
        return;
    }
    if (!signature || signature.decoded.size() != Ed25519::signatureLength) {
        // Without a signature nothing is fetched at all.
        Q_EMIT willDownloadUpdate();
        failDownload(UpdaterErrorCode::signatureInvalid, QStringLiteral("missing signature"));
        return;
    }
    offer.signature = signature.decoded;
    download(offer);
}

void FeedUpdater::download(const Offer& offer)
{
    Q_EMIT willDownloadUpdate();
    const QString path = QDir(m_inputs.downloadFolder).filePath(safeFileName(offer.url));
    // The ".part" name marks a file that is not verified yet; onDownloaded() renames it only after
    // the signature has passed.
    m_partial = std::make_unique<QFile>(path + QStringLiteral(".part"));
    if (!m_partial->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_partial.reset();
        failDownload(UpdaterErrorCode::downloadFailed, QStringLiteral("cannot write the download"));
        return;
    }
    QNetworkRequest request(offer.url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, offer] {
        if (!m_partial)
            return;
        const QByteArray chunk = reply->readAll();
        // Checked before writing, so the file never grows past the announced size: with 123456
        // announced and 120000 written, a chunk of 4000 stops the download. A short write, as on a
        // full disk, stops it too.
        if (m_partial->size() + chunk.size() > offer.size || m_partial->write(chunk) != chunk.size())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, offer] { onDownloaded(reply, offer); });
}

void FeedUpdater::onDownloaded(QNetworkReply* reply, const Offer& offer)
{
    reply->deleteLater();
    // Without a partial file the failure has already been reported, and a second report would end
    // the cycle twice.
    if (!m_partial)
        return;
    if (reply->error() == QNetworkReply::NoError) {
        // Bytes may still wait in the reply after the last readyRead; they go through the same
        // limit.
        const QByteArray rest = reply->readAll();
        if (m_partial->size() + rest.size() > offer.size || m_partial->write(rest) != rest.size()) {
            failDownload(UpdaterErrorCode::sizeMismatch, QStringLiteral("larger than announced"));
            return;
        }
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200 || !m_partial->flush()) {
        const bool tooLarge = reply->error() == QNetworkReply::OperationCanceledError;
        failDownload(tooLarge ? UpdaterErrorCode::sizeMismatch : UpdaterErrorCode::downloadFailed,
            reply->errorString());
        return;
    }
    // Larger files were stopped above, so this catches one that ended early.
    if (m_partial->size() != offer.size) {
        failDownload(UpdaterErrorCode::sizeMismatch, QStringLiteral("not the announced size"));
        return;
    }
    m_partial->close();
    if (!m_partial->open(QIODevice::ReadOnly)) {
        failDownload(UpdaterErrorCode::downloadFailed, QStringLiteral("cannot read the download"));
        return;
    }
    // The signature is checked over what was read back from disk, not over the chunks as they
    // arrived. The whole file is held in memory for this, up to maxDownloadBytes.
    const QByteArray bytes = m_partial->readAll();
    m_partial->close();
    if (!Ed25519::verify(m_inputs.publicKey, bytes, offer.signature)) {
        qCWarning(log::updates(), "download refused: the signature does not verify");
        failDownload(UpdaterErrorCode::signatureInvalid, QStringLiteral("bad signature"));
        return;
    }
    // Cuts the five characters of ".part". The remove is needed because QFile's rename does not
    // overwrite an existing file.
    const QString finalPath = m_partial->fileName().chopped(5);
    QFile::remove(finalPath);
    if (!m_partial->rename(finalPath)) {
        failDownload(UpdaterErrorCode::downloadFailed, QStringLiteral("cannot keep the download"));
        return;
    }
    m_partial.reset();
    // Both are set before the signals, so a listener that calls the install callback at once finds
    // the package.
    m_verifiedPath = finalPath;
    m_verifiedItem = offer.item;
    Q_EMIT didDownloadUpdate();
    // The listener may keep the callback until quit; the guarded pointer makes it do nothing once
    // the updater is gone.
    const QPointer<FeedUpdater> self(this);
    Q_EMIT willInstallUpdateOnQuit(offer.item, [self] {
        if (self)
            self->install();
    });
    finishCycle(std::nullopt);
}

// Drops the partial file first, so that late reply signals find none and return. The cycle then
// ends without an error of its own, because failedToDownloadUpdate has already carried it.
void FeedUpdater::failDownload(int code, const QString& message)
{
    if (m_partial) {
        m_partial->close();
        m_partial->remove();
        m_partial.reset();
    }
    qCWarning(log::updates(), "download failed: %d", code);
    Q_EMIT failedToDownloadUpdate(UpdaterError { code, message });
    finishCycle(std::nullopt);
}

void FeedUpdater::finishCycle(std::optional<UpdaterError> error)
{
    // Cleared before the signal, so its listeners may already ask for a new check.
    setBusy(false);
    Q_EMIT didFinishUpdateCycle(error);
    scheduleNext();
}

void FeedUpdater::install()
{
    if (m_verifiedPath.isEmpty() || !m_verifiedItem)
        return;
    const UpdateItem item = *m_verifiedItem;
    Q_EMIT willInstallUpdate(item);
    const QString path = m_verifiedPath;
    // Cleared before the handover, so a second call does nothing and one package is handed over at
    // most once. After a refusal it takes a new check and download to offer it again.
    m_verifiedPath.clear();
    m_verifiedItem.reset();
    if (!m_inputs.install) {
        notHandedOver();
        return;
    }
    // The answer may come after the updater is gone (at quit): then it
    // tells nobody.
    const QPointer<FeedUpdater> self(this);
    m_inputs.install(path, [self](bool taken) {
        if (self && !taken)
            self->notHandedOver();
    });
}

void FeedUpdater::notHandedOver()
{
    // Listeners hear of the abort first, so a receipt written by one of them is removed as well.
    Q_EMIT didAbort(UpdaterError { UpdaterErrorCode::installFailed, QStringLiteral("not handed over") });
    // The receipt would name an update that never took place.
    if (m_inputs.settings)
        m_inputs.settings->remove(QStringLiteral("StridelogDirectUpdateReceipt"));
}

bool FeedUpdater::installAtQuitIfAllowed()
{
    if (!automaticallyDownloadsUpdates() || m_verifiedPath.isEmpty())
        return false;
    // The answer is not awaited, so the result does not tell whether a program took the package.
    install();
    return true;
}

} // namespace stridelog
