/*
 * Supplies named scenes of the kit's crash reporter, report preview and basic components, filled
 * with made-up records and attachments. scenes() prepares the crash data once and its functions
 * carry copies; when one is called with a render context it builds the widgets, and dressed() sets
 * theme, texts and background on the root. The preview is dressed before its entry is selected.
 * sceneTheme() sets the contrast for the whole process, so scenes are to be drawn one after
 * another.
 */
#include "Stridelog/SupportKit/KitRenderScenes.h"

#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVMarkdownText.h"
#include "ORVCoreKitUI/ORVStageControls.h"
#include "ORVReportUI/ORVCrashReporterModel.h"
#include "ORVReportUI/ORVCrashReporterView.h"
#include "ORVReportUI/ORVReportPreview.h"
#include "Stridelog/SupportKit/FeedbackTheme.h"
#include "Stridelog/SupportKit/StridelogCore.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>

namespace stridelog::KitRenderScenes {

namespace {

using orv::ORVColor;

// Returns a theme whose colour scheme is set in either case, which dressed() and components() need
// when they dereference it. The contrast is not part of the theme but a process-wide switch, so
// the last call decides it for kit widgets drawn afterwards.
orv::ORVTheme sceneTheme(const RenderContext& context)
{
    // The kit's colours take the scene's contrast as they are drawn.
    orv::ORVAppearance::setHighContrast(context.contrast == ContrastLevel::increased);
    orv::ORVTheme theme = FeedbackTheme::kitTheme(FeedbackTheme::productName());
    theme.colorScheme = context.colorScheme == ColorScheme::dark ? orv::ORVColorScheme::dark : orv::ORVColorScheme::light;
    theme.brand.privacyPolicyURL = QUrl(QStringLiteral("https://orvoworks.com/privacy"));
    return theme;
}

// Puts the scene's theme and texts on the view's root.
QWidget* dressed(QWidget* view, const RenderContext& context)
{
    view->setAutoFillBackground(true);
    orv::ORVKitEnvironment::setTheme(view, sceneTheme(context));
    // Two characters select the kit's language: en_GB gives en.
    orv::ORVKitEnvironment::setStrings(view, StridelogCore::kitStrings(context.localeName.left(2)));
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, sceneTheme(context).colors.background.resolve(*sceneTheme(context).colorScheme));
    view->setPalette(palette);
    return view;
}

// A crash known by its signal, dated back from the moment of the call. With 42 minutes it crashed
// 2520 seconds ago and was detected 5 seconds after that, 2515 seconds ago.
orv::ORVCrashRecord record(const QString& process, int signal, double minutesAgo)
{
    orv::ORVCrashRecord r;
    r.id = QStringLiteral("%1-%2").arg(process).arg(signal);
    r.process = process;
    r.detected = Instant::fromUnix(double(QDateTime::currentSecsSinceEpoch()) - minutesAgo * 60 + 5);
    r.crashedAt = Instant::fromUnix(double(QDateTime::currentSecsSinceEpoch()) - minutesAgo * 60);
    r.evidence = orv::ORVCrashRecord::Evidence::signal;
    r.signal = signal;
    return r;
}

// The reporter with a model that nothing sends (no kit behind it).
QWidget* reporter(const RenderContext& context, orv::ORVCrashCollection collection, orv::ORVCrashReporterModel::Phase phase,
    const QString& note = {}, const QString& email = {})
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The holder owns the model, so the model goes away together with the widgets that show it.
    // There is no kit behind it to move it on, so the phase is passed in.
    auto* model = new orv::ORVCrashReporterModel(std::move(collection), nullptr, std::move(phase), holder);
    model->setNote(note);
    model->setEmail(email);
    layout->addWidget(new orv::ORVCrashReporterView(model, [] { }));
    dressed(holder, context);
    // A still image shows the sent badge as it settles.
    for (QWidget* child : holder->findChildren<QWidget*>()) {
        // The cast picks the sent view out of all descendants; in a phase without one the loop
        // changes nothing.
        if (auto* sent = dynamic_cast<orv::ORVCrashReporterView::SentView*>(child))
            sent->settle();
    }
    return holder;
}

// Draws a gradient, a hill and a line of text and returns the picture as PNG bytes. Positions
// scale with the size given. A height below 8 would give a font size of 0, which Qt does not
// accept.
QByteArray pngFixture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x0B, 0x6F, 0x74));
    sky.setColorAt(1, QColor(0xF2, 0xE8, 0xCF));
    // A new QImage has undefined pixels, so this fill has to cover the whole rectangle before
    // anything else is drawn.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x1C, 0x3A, 0x3F));
    painter.setPen(Qt::NoPen);
    // The ellipse reaches past the lower edge, so its top shows as a hill: at 1440 by 900 it runs
    // from y 495 to 1305 and the image cuts it at 900.
    painter.drawEllipse(QRectF(width * 0.1, height * 0.55, width * 0.8, height * 0.9));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(height / 8);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("12.4 km today"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdfFixture()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // At 72 dots per inch one drawing unit is one point, so the coordinates below are points on an
    // A5 page about 420 wide and 595 high.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= 2; ++page) {
        // The writer starts on its first page, so a new page is asked for just before the second;
        // asking each time would open the document with an empty page.
        if (page > 1)
            writer.newPage();
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(QRectF(30, 30, 360, 40), QStringLiteral("Weekly distance, page %1").arg(page));
        painter.setBrush(QColor(0x0B, 0x6F, 0x74));
        // The bar's height is day * 37 % 200 + 60 and its top is 400 minus that, so all bars stand
        // on y 400. Day 5 gives 185 + 60 = 245, day 6 wraps to 22 + 60 = 82.
        for (int day = 0; day < 7; ++day)
            painter.drawRect(QRectF(40 + day * 48, 400 - (day * 37 % 200 + 60), 30, day * 37 % 200 + 60));
    }
    // Ending the painter finishes the document; before that the bytes lack the closing part of the
    // PDF.
    painter.end();
    return bytes;
}

// One report with an image, a text, a PDF and a binary attachment, so that the preview scenes can
// show different cases from the same data. The attachment names are the keys preview() selects by;
// renaming one that a scene uses means changing that scene too.
orv::ORVReport reportFixture()
{
    orv::ORVReport report;
    report.kind = orv::ORVReportKind::feedback;
    report.supportId = QStringLiteral("4F2A-91C3");
    report.client.bundleId = QStringLiteral("com.orvoworks.stridelog");
    report.client.appVersion = QStringLiteral("1.4.2");
    report.client.build = QStringLiteral("412");
    report.client.os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    report.client.model = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    report.message = QStringLiteral("The odometer stopped after I woke the computer.");
    report.attachments.append(orv::ORVReport::Attachment::data(QStringLiteral("window.png"),
        orv::ORVReport::Attachment::Kind::screenshot, pngFixture(1440, 900), QStringLiteral("image/png")));
    report.attachments.append(orv::ORVReport::Attachment::text(QStringLiteral("stridelog.log"), orv::ORVReport::Attachment::Kind::log,
        QStringLiteral("2026-12-16T09:12:03Z launch: counting\n2026-12-16T09:40:55Z engine: wake, resuming sampling\n"),
        QStringLiteral("text/plain")));
    report.attachments.append(orv::ORVReport::Attachment::data(QStringLiteral("week.pdf"), orv::ORVReport::Attachment::Kind::file,
        pdfFixture(), QStringLiteral("application/pdf")));
    report.attachments.append(orv::ORVReport::Attachment::data(QStringLiteral("settings-backup.zip"),
        orv::ORVReport::Attachment::Kind::file, QByteArray(18'340, '\x5a'), QStringLiteral("application/zip")));
    return report;
}

// The selection is an attachment's file name or one of the entries #summary and #everything.
QWidget* preview(const RenderContext& context, const QString& selection)
{
    auto* view = new orv::ORVReportPreview(reportFixture(), [] { });
    dressed(view, context);
    view->select(selection);
    return view;
}

// One column with the kit's basic controls in several states. The theme is fetched up front
// because its symbols and colours are passed to constructors, before dressed() puts the theme on
// the page.
QWidget* components(const RenderContext& context)
{
    const orv::ORVTheme theme = sceneTheme(context);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* card = new orv::ORVCard;
    auto* toggle = new orv::ORVStageSwitch;
    toggle->setChecked(true);
    card->addWidget(new orv::ORVCardRow(theme.symbols.crashReport, theme.colors.warning, QStringLiteral("Crash report"),
        QStringLiteral("Stridelog · 09:12 · SIGSEGV")));
    card->addWidget(new orv::ORVCardDivider);
    card->addWidget(new orv::ORVCardRow(theme.symbols.logs, ORVColor(QColor(0x00, 0x7A, 0xFF)), QStringLiteral("Stridelog logs"),
        QStringLiteral("What the app did in the last hours. Nothing you made or typed. A longer detail wraps onto a second line."),
        toggle));
    column->addWidget(card);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(new orv::ORVIconTile(theme.symbols.feedback, theme.colors.accent, 46));
    tiles->addWidget(new orv::ORVIconTile(theme.symbols.privacy, theme.colors.success, 46));
    tiles->addWidget(new orv::ORVIconTile(theme.symbols.attachment, theme.colors.warning, 28));
    tiles->addWidget(new orv::ORVBadgedAppIcon(theme.symbols.crash, theme.colors.warning));
    tiles->addStretch(1);
    column->addLayout(tiles);

    column->addWidget(new orv::ORVNotice(theme.symbols.offline,
        QStringLiteral("The report could not be sent: the computer is offline. Your note and choices are kept."), theme.colors.danger));

    auto* fields = new QHBoxLayout;
    auto* plain = new orv::ORVTextField(QStringLiteral("name@example.com"));
    auto* invalid = new orv::ORVTextField(QStringLiteral("name@example.com"));
    invalid->setText(QStringLiteral("ada@lovelace"));
    invalid->setInvalid(true);
    auto* focused = new orv::ORVTextField(QStringLiteral("Focused"));
    focused->setFocused(true);
    fields->addWidget(plain);
    fields->addWidget(focused);
    fields->addWidget(invalid);
    column->addLayout(fields);
    column->addWidget(new orv::ORVTextArea(QStringLiteral("Optional. For example: I had just opened Settings."), 64));

    auto* links = new QHBoxLayout;
    links->addWidget(new orv::ORVLinkButton(QStringLiteral("Privacy Policy")));
    auto* disabled = new orv::ORVLinkButton(QStringLiteral("Disabled link"));
    disabled->setEnabled(false);
    links->addWidget(disabled);
    links->addStretch(1);
    column->addLayout(links);

    // Covers several kinds of markup in one text: a heading, strong and emphasised words, list
    // items, code, a numbered line and a link.
    column->addWidget(new orv::ORVMarkdownText(QStringLiteral(
        "## What's new\nStridelog now counts **scroll sessions** and shows them in *History*.\n- Faster start\n- A `quiet` tray icon\n2) Numbered, too\nRead more at [our site](https://orvoworks.com).")));

    auto* chips = new QWidget;
    auto* flow = new orv::ORVFlowLayout(8, orv::ORVFlowLayout::Alignment::leading, chips);
    for (const QString& word : { QStringLiteral("Pointer"), QStringLiteral("Clicks"), QStringLiteral("Scroll sessions"),
             QStringLiteral("Keys"), QStringLiteral("Displays"), QStringLiteral("Lifetime"), QStringLiteral("Challenges") }) {
        auto* chip = new QLabel(word);
        // A style sheet needs a fixed colour name, so the accent is resolved for this scene's
        // scheme, giving text of the form #rrggbb.
        chip->setStyleSheet(QStringLiteral("padding: 3px 9px; border-radius: 9px; background: %1; color: white;")
                                .arg(theme.colors.accent.resolve(*theme.colorScheme).name()));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    auto* mono = new orv::ORVMonospacedText(QStringLiteral("{\n  \"kind\": \"crash\",\n  \"message\": \"a very long line that does not wrap but reaches the horizontal scroller at the far right of the view\"\n}"));
    mono->setFixedHeight(90);
    column->addWidget(mono);
    column->addStretch(1);
    return dressed(page, context);
}

} // namespace

// The records' times are taken when this list is made, not when a scene is drawn. The functions
// capture the data by value because the locals are gone by the time they are called.
std::vector<RenderScene> scenes()
{
    using Phase = orv::ORVCrashReporterModel::Phase;
    const RenderSize reporterSize = RenderSize::width(580, 200, 1100);
    const RenderSize previewSize = RenderSize::fixed(860, 560);
    orv::ORVCrashCollection one;
    one.records = { record(QStringLiteral("app"), 11, 42) };
    orv::ORVCrashCollection three;
    // Oldest first: 3000 minutes are 50 hours, then 3 hours 20 minutes, then 20 minutes ago.
    three.records = { record(QStringLiteral("app"), 11, 3000), record(QStringLiteral("app"), 6, 200), record(QStringLiteral("app"), 11, 20) };
    orv::ORVCrashCollection hold;
    // A hold without any crash record, so this scene shows the reporter with an empty record list.
    hold.hold = qMakePair(QStringLiteral("app"), orv::ORVCrashGuardState::Hold { Instant::now(), QStringLiteral("1.4.2"), QStringLiteral("412"), 4, std::nullopt });
    orv::ORVReportReceipt receipt;
    receipt.id = QStringLiteral("R-2026-4711");
    receipt.issue = orv::ORVReportReceipt::Issue { QStringLiteral("resolved"), QStringLiteral("1.4.3") };
    // The offered build 413 is one above the 412 of the hold and the report, and its version
    // matches the one named in the resolved issue.
    receipt.update = orv::ORVReportReceipt::Update { QStringLiteral("1.4.3"), 413, QUrl(QStringLiteral("https://orvoworks.com/stridelog/download")) };
    return {
        RenderScene(QStringLiteral("kit/components"), RenderSize::width(620, 300, 1200), {}, components),
        RenderScene(QStringLiteral("kit/reporter-form"), reporterSize, {},
            [one](const RenderContext& c) { return reporter(c, one, Phase::of(Phase::Kind::ready)); }),
        RenderScene(QStringLiteral("kit/reporter-many"), reporterSize, {},
            [three](const RenderContext& c) { return reporter(c, three, Phase::of(Phase::Kind::sending), QStringLiteral("I had just opened Settings."), QStringLiteral("ada@example.com")); }),
        RenderScene(QStringLiteral("kit/reporter-hold"), reporterSize, {},
            [hold](const RenderContext& c) { return reporter(c, hold, Phase::of(Phase::Kind::ready)); }),
        RenderScene(QStringLiteral("kit/reporter-failed"), reporterSize, {},
            [one](const RenderContext& c) {
                return reporter(c, one, Phase::failed(QStringLiteral("The support service could not be reached. Check the connection and try again.")),
                    QStringLiteral("Right after waking the laptop."), QStringLiteral("ada@lovelace"));
            }),
        RenderScene(QStringLiteral("kit/reporter-sent"), reporterSize, {},
            [one, receipt](const RenderContext& c) { return reporter(c, one, Phase::sent(receipt)); }),
        RenderScene(QStringLiteral("kit/reporter-collecting"), reporterSize, {},
            [](const RenderContext& c) { return reporter(c, {}, Phase::of(Phase::Kind::collecting)); }),
        RenderScene(QStringLiteral("kit/preview-summary"), previewSize, {}, [](const RenderContext& c) { return preview(c, QStringLiteral("#summary")); }),
        RenderScene(QStringLiteral("kit/preview-image"), previewSize, {}, [](const RenderContext& c) { return preview(c, QStringLiteral("window.png")); }),
        RenderScene(QStringLiteral("kit/preview-pdf"), previewSize, {}, [](const RenderContext& c) { return preview(c, QStringLiteral("week.pdf")); }),
        RenderScene(QStringLiteral("kit/preview-binary"), previewSize, {}, [](const RenderContext& c) { return preview(c, QStringLiteral("settings-backup.zip")); }),
        RenderScene(QStringLiteral("kit/preview-everything"), previewSize, {}, [](const RenderContext& c) { return preview(c, QStringLiteral("#everything")); }),
    };
}

} // namespace stridelog::KitRenderScenes
