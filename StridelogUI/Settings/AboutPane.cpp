/*
 * Draws the settings pane with the application's mark, journey line, maker credit, link pills,
 * acknowledgements, welcome tour and the maker's other applications. The page is built in one pass
 * from three sources: the journey text, the last problem with opening the acknowledgements, and
 * the environment. Code that changes one of the first two stores the new value and then rebuilds,
 * except that a journey line already on screen is changed in place. Clicks leave the pane as
 * routes, while the acknowledgements are checked here first so that a failure can be shown in the
 * pane. The static functions compute texts and addresses without touching that state.
 */
#include "StridelogUI/Settings/AboutPane.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVStageControls.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/CouldNotOpenRow.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

// An application's icon: its image when the resources carry one, else its
// initial on a tinted tile with an icon's continuous corners.
class AboutAppIcon final : public EnvironmentWidget {
public:
    AboutAppIcon(QString icon, QString name)
        : icon_(std::move(icon))
        , name_(std::move(name))
    {
        setObjectName(QStringLiteral("appIcon"));
        setFixedSize(40, 40);
        // The row already speaks the application's name, so a screen reader would gain nothing
        // from stopping at the picture.
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The icon name is also the resource's file name without its extension. The image is
        // looked up on each paint, and a null image, meaning absent or unreadable, leads to the
        // tile below.
        const QImage image(QStringLiteral(":/stridelog/images/") + icon_ + QStringLiteral(".png"));
        if (!image.isNull()) {
            // The target rectangle scales the image to the full 40 by 40 square whatever its own
            // size, which is why smooth transforms are switched on above.
            painter.drawImage(QRectF(rect()), image);
            return;
        }
        const StridelogTheme theme = environment().theme();
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.palette().accentSoft);
        painter.drawPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 9));
        painter.setPen(theme.palette().accentInk);
        painter.setFont(orv::ORVFonts::system(18, QFont::DemiBold));
        // The initial is the first character of the name; an empty name leaves the tile blank.
        painter.drawText(rect(), Qt::AlignCenter, name_.left(1));
    }

private:
    QString icon_;
    QString name_;
};

// A plain-style button: its title alone, 12 points medium, in the accent
// colour, without a bezel.
class PlainLinkButton final : public QAbstractButton {
public:
    PlainLinkButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("learnMore"));
        setText(title);
        setFont(orv::ORVFonts::system(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // With a fixed policy the layout takes the size hint as the exact size, so sizeHint must
        // leave room for the whole title.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Reached by Tab, it shows where the keys are with the module's
        // ring, as every other control of the pane does.
        KeyboardNavigationFocus::attach(this, KeyboardNavigationFocus::continuousShape(3));
        // The action is moved into the connection and lives as long as the button does. An empty
        // function is accepted and makes the click do nothing.
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
    }
    QSize sizeHint() const override
    {
        // Widths are rounded up and given two spare pixels so that the title is not clipped: a
        // title 61.3 wide asks for 61.3 up to 62, plus 2, so 64.
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The colour is read at paint time, so a repaint after a theme change picks up the new
        // accent.
        QColor ink = ViewEnvironment::of(this).theme().accent();
        // A pressed button has no bezel to show it, so the title fades to 60 percent while it is
        // held down.
        if (isDown())
            ink.setAlphaF(0.6f);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
};

// Returns a row without a parent, so the caller must put it into a layout or container that takes
// ownership. The icon, texts and button belong to the row through its layout.
QWidget* aboutAppRow(const OrvoWorksApp& app, const QString& description, const QString& learnMore,
    std::function<void()> action)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("app:") + app.icon);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(new AboutAppIcon(app.icon, app.name), 0, Qt::AlignVCenter);
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new TextView(app.name, { 13, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 0 }));
    column->addWidget(new TextView(description, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 }));
    // The name and the line form one element.
    Accessibility::setRole(texts, QAccessible::StaticText);
    Accessibility::hideParts(texts);
    // With the parts hidden, this name is what is left to read, so it has to carry both the
    // application's name and its description.
    texts->setAccessibleName(app.name + QStringLiteral(", ") + description);
    line->addWidget(texts, 1);
    addFlexibleSpace(line, 8, 0);
    auto* button = new PlainLinkButton(learnMore, std::move(action));
    button->setToolTip(app.url.host());
    // The visible title is the same in each row, so the application's name is added to tell the
    // buttons apart when they are read out of context.
    button->setAccessibleName(learnMore + QStringLiteral(", ") + app.name);
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

AboutPane::AboutPane(SettingsModel& model, std::optional<QString> journey, QWidget* parent)
    // Nothing it shows changes with the settings.
    : SettingsPaneBody(nullptr, parent)
    , model_(model)
    , journey_(std::move(journey))
{
    setObjectName(QStringLiteral("aboutPane"));
    // Comes last because the page is drawn from the members initialised above.
    rebuild();
}

QString AboutPane::versionText(const SettingsModel& model, const Localizer& localizer)
{
    // The version fills the first place in the text and the build the second; translations rely on
    // that order.
    const AppVersion version = model.appVersion();
    return localizer(S::aboutVersion, { version.version, version.build });
}

// Returns the sentence about the distance covered since a day, or nothing when that day can't be
// written, in which case the pane has no journey line.
std::optional<QString> AboutPane::journeyText(const DayKey& since, double distance, Units units,
    const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    // A malformed day (an empty key among them) has no first instant: the
    // calendar would otherwise make one of its zeros ("November 30").
    const std::optional<QString> date = NumberText::dayAndWideMonth(since, calendar, locale);
    if (!date)
        return std::nullopt;
    const DistanceFormat::Parts parts = DistanceFormat::menuBarParts(distance, units, locale, true);
    // The no-break space keeps number and unit together when the line wraps, so "12" never ends
    // one line with "km" starting the next.
    return localizer(S::aboutJourney, { *date, parts.number + QChar(0x00A0) + parts.unit });
}

// Derives the site's front page from the privacy policy's address by keeping the host and dropping
// path and query, so the two can't point to different hosts.
QUrl AboutPane::websiteURL()
{
    const QUrl policy = StridelogCoreConfiguration::shipped().privacyPolicyURL;
    // Without a host there is nothing to derive from, and the policy's address is returned
    // unchanged.
    if (policy.host().isEmpty())
        return policy;
    QUrl site;
    site.setScheme(QStringLiteral("https"));
    site.setHost(policy.host());
    return site.isValid() ? site : policy;
}

QUrl AboutPane::termsURL()
{
    QUrl terms = websiteURL();
    QString path = terms.path();
    // The site address normally has an empty path, which becomes "/" here and "/terms/" below. A
    // path that already ends in a slash does not get a second one.
    if (!path.endsWith(u'/'))
        path += u'/';
    terms.setPath(path + QStringLiteral("terms/"));
    return terms;
}

std::optional<QUrl> AboutPane::acknowledgementsURL() const
{
    // The provider in the environment is asked first, and the model's actions answer only when it
    // is absent or has no address. An empty result from both turns the Open button off.
    if (const std::shared_ptr<DirectUIProvider>& direct = environment().directUI)
        if (const std::optional<QUrl> url = direct->acknowledgementsURL())
            return url;
    return model_.actions().acknowledgementsURL();
}

void AboutPane::setJourney(std::optional<QString> journey)
{
    if (journey == journey_)
        return;
    // Adding or removing the line changes the layout and needs a rebuild; new wording alone does
    // not.
    const bool lineChanges = journey.has_value() != journey_.has_value();
    journey_ = std::move(journey);
    // Past the equality check, unchanged presence means that both the old and new journey hold a
    // text, so the dereference below is valid.
    if (!lineChanges && journeyView_)
        journeyView_->setText(*journey_);
    else
        rebuild();
}

// Looks the document up again at the click, since it may have changed after the pane was built.
// The outcome is missing, not opened or no problem, and the pane is rebuilt when it differs from
// the last one.
void AboutPane::openAcknowledgements()
{
    const std::optional<QUrl> url = acknowledgementsURL();
    if (!url) {
        // The document went since the pane was drawn: Open turns off.
        acknowledgementsProblem_.reset();
        rebuild();
        return;
    }
    std::optional<AcknowledgementsProblem> problem;
    if (url->isLocalFile()) {
        // The file the program installs; a system that leaves out
        // documentation, or a removed file, leaves nothing to open.
        const QString canonical = QFileInfo(url->toLocalFile()).canonicalFilePath();
        // The canonical path is empty when the file does not exist, and the second test rules out
        // a directory.
        if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
            problem = AcknowledgementsProblem::missing;
        else
            allowLocalDocument(canonical);
    }
    // A missing file is never handed to the router, so its more exact message is not replaced by
    // the general one.
    if (!problem) {
        const std::shared_ptr<Router>& router = environment().router;
        if (router && !router->routeTaken(Route::openURL(*url)))
            problem = AcknowledgementsProblem::notOpened;
    }
    // Repeating the same outcome leaves the page alone. A success after a failure does differ, and
    // the rebuild then removes the problem row.
    if (problem == acknowledgementsProblem_)
        return;
    acknowledgementsProblem_ = problem;
    rebuild();
}

void AboutPane::build(QVBoxLayout* column, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    // When set, this leaves out the Website pill and the section of other applications.
    const bool hidesMakerLinks = env.directUI && env.directUI->hidesMakerLinks();

    // The header card.
    {
        auto* inner = new QWidget;
        auto* stack = new QVBoxLayout(inner);
        stack->setContentsMargins(20, 24, 20, 18);
        stack->setSpacing(12);
        auto* icon = new AppIconMark(64);
        Accessibility::setHidden(icon);
        stack->addWidget(icon, 0, Qt::AlignHCenter);
        if (journey_) {
            auto* journey = new TextView(*journey_, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignHCenter, 0 });
            journey->setObjectName(QStringLiteral("aboutJourney"));
            // Kept so that setJourney can replace the text without a rebuild.
            journeyView_ = journey;
            stack->addWidget(journey);
        }
        // The maker's name in place of the placeholder, as a link.
        const QString placeholder(QChar(0xFFFC));
        // The placeholder travels through the translation, so each language decides where the name
        // stands in the sentence.
        const QString madeBy = t(S::aboutMadeBy, { placeholder });
        InlineMarkdown line;
        const qsizetype at = madeBy.indexOf(placeholder);
        // A translation that lost the placeholder is shown as it is, without a link.
        if (at < 0) {
            line = InlineMarkdown::plain(madeBy);
        } else {
            line = InlineMarkdown::plain(madeBy.left(at));
            InlineMarkdown maker = InlineMarkdown::plain(QStringLiteral("Orvo Works"));
            // The link's run starts at 0 and covers the whole name, because it is set before the
            // name is joined to the rest of the line.
            maker.runs.push_back({ 0, maker.text.size(), false, false, false, OrvoWorksApps::studioURL() });
            line.append(maker);
            // Skips the placeholder, which is one character long. In "Made by ￼." it stands at 8,
            // so the left part is "Made by " and the rest starts at 9 with the full stop.
            line.append(InlineMarkdown::plain(madeBy.mid(at + 1)));
        }
        // The maker's name is a link in the accent colour, as Learn More is.
        auto* made = new MarkdownTextView(
            line, { 12.5, QFont::Normal, InkLevel::label2, Qt::AlignHCenter, MarkdownTextView::LinkInk::accent });
        made->setObjectName(QStringLiteral("aboutMadeBy"));
        stack->addWidget(made);
        // The pills, centred; where one row is too narrow for all of them
        // (a long language at the window's minimum) they wrap onto the next,
        // whole, rather than squeeze their titles.
        auto* pills = new QWidget;
        pills->setObjectName(QStringLiteral("aboutPills"));
        auto* pillRow = new orv::ORVFlowLayout(6, orv::ORVFlowLayout::Alignment::centre, pills);
        // Adds one pill to the flow in call order. It captures locals by reference, so it must not
        // outlive this block; the route is moved into the button's own handler.
        const auto pill = [&](const UIString& text, Route route, const QString& tip, const char* name) {
            auto* button = new StageButton(t(text), false, settingsRouting(this, std::move(route)));
            button->setToolTip(tip);
            button->setObjectName(QString::fromLatin1(name));
            pillRow->addWidget(button);
        };
        pill(S::aboutHelpTitle, Route::openURL(SupportContact::helpURL()), SupportContact::helpURL().host(), "pillHelp");
        if (!hidesMakerLinks)
            pill(S::aboutPillWebsite, Route::openURL(websiteURL()), websiteURL().host(), "pillWebsite");
        // The tooltip gives the contact address rather than the page's host, so it can be read
        // without opening the page.
        pill(S::aboutPillSupport, Route::openURL(SupportContact::pageURL()), SupportContact::address(), "pillSupport");
        pill(S::aboutPrivacyTitle, Route::openURL(StridelogCoreConfiguration::shipped().privacyPolicyURL), QString(),
            "pillPrivacy");
        pill(S::aboutPillTerms, Route::openURL(termsURL()), QString(), "pillTerms");
        pill(S::privacyFeedbackButton, Route::openFeedback(), QString(), "pillFeedback");
        stack->addSpacing(4);
        stack->addWidget(pills);
        stack->addSpacing(2);
        stack->addWidget(new TextView(t(S::aboutCopyright), { 11, QFont::Normal, InkLevel::label3, Qt::AlignHCenter, 0 }));
        auto* card = new StageCard(inner, 12, 1);
        card->setObjectName(QStringLiteral("aboutHeader"));
        column->addWidget(card);
    }

    // Acknowledgements and the welcome tour.
    {
        // The handler holds a guarded pointer, which turns null if the pane is destroyed before
        // the click arrives.
        QPointer<AboutPane> self(this);
        auto* open = new StageButton(t(S::aboutAcknowledgementsButton), false, [self] {
            if (self)
                self->openAcknowledgements();
        });
        open->setObjectName(QStringLiteral("openAcknowledgements"));
        // Read with the row's title, which says what it opens ("Open" alone
        // does not).
        open->setSpokenLabel(t(S::aboutAcknowledgementsTitle) + QStringLiteral(", ") + t(S::aboutAcknowledgementsButton));
        // Asked once, so the button's state and the place named in the problem row agree within
        // one build.
        const std::optional<QUrl> acknowledgements = acknowledgementsURL();
        open->setEnabled(acknowledgements.has_value());
        auto* again = new StageButton(t(S::aboutOnboardingButton), false, settingsRouting(this, Route::welcome()));
        again->setObjectName(QStringLiteral("showWelcomeAgain"));
        again->setSpokenLabel(t(S::aboutOnboardingTitle) + QStringLiteral(", ") + t(S::aboutOnboardingButton));
        const QString sub = t(S::aboutOnboardingSub);
        std::vector<QWidget*> rows { new StageRow(t(S::aboutAcknowledgementsTitle), std::nullopt, std::nullopt, open) };
        // A stored problem is shown only while there is still an address to name beside it.
        if (acknowledgementsProblem_ && acknowledgements) {
            // A local document is given as a file path and anything else as its full address, in
            // the form that the copy button's reader can use.
            const QString place = acknowledgements->isLocalFile() ? acknowledgements->toLocalFile()
                                                                  : acknowledgements->toString();
            rows.push_back(new StageDivider);
            rows.push_back(new CouldNotOpenRow(t(*acknowledgementsProblem_ == AcknowledgementsProblem::missing
                                                       ? S::aboutAcknowledgementsMissing
                                                       : S::aboutAcknowledgementsNotOpened),
                place, t(UIStrings::Common::buttonCopyAddress)));
        }
        rows.push_back(new StageDivider);
        // An empty subtitle is passed as no subtitle at all, so that the row is not given a blank
        // second line.
        rows.push_back(new StageRow(t(S::aboutOnboardingTitle),
            sub.isEmpty() ? std::nullopt : std::optional<QString>(sub), std::nullopt, again));
        column->addWidget(new StageGroup(rows));
    }

    // The maker's other applications.
    if (!hidesMakerLinks) {
        std::vector<QWidget*> rows;
        // Dividers go between rows, not before the first or after the last: three applications
        // give three rows and two dividers.
        bool first = true;
        for (const OrvoWorksApp& app : OrvoWorksApps::others()) {
            if (!first)
                rows.push_back(new StageDivider);
            first = false;
            rows.push_back(aboutAppRow(
                app, app.line, t(S::aboutAppsLearnMore), settingsRouting(this, Route::openURL(app.url))));
        }
        auto* section = new StageSection(t(S::aboutAppsTitle), std::nullopt, rows);
        section->setObjectName(QStringLiteral("aboutApps"));
        column->addWidget(section);
    }
}

} // namespace stridelog
