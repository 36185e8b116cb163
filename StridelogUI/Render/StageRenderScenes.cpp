#include "StridelogUI/Render/StageRenderScenes.h"

#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Foundation/Symbols.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QBoxLayout>
#include <QPainter>

namespace stridelog::StageRenderScenes {

namespace {

// Texts of the sample page that the catalogue does not hold.
constexpr UIString eyebrow { u"render.stage.eyebrow", u"Privacy" };
constexpr UIString headline { u"render.stage.headline", u"Your counts stay *on this computer*." };
constexpr UIString subline { u"render.stage.subline",
    u"Stridelog keeps every figure in a file of its own. Choose below what, if anything, may leave it." };
constexpr UIString note { u"render.stage.note", u"You can change these choices at any time." };
constexpr UIString exportDetail { u"render.stage.exportDetail", u"CSV" };

// The page's mark: a symbol on a soft accent disc.
class SymbolMark final : public EnvironmentWidget {
public:
    explicit SymbolMark(QString symbol)
        : symbol_(std::move(symbol))
    {
        setFixedSize(64, 64);
        setContentsMargins(0, 0, 0, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StagePalette palette = environment().theme().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentSoft);
        painter.drawEllipse(QRectF(8, 0, 48, 48));
        Symbols::paint(painter, QRectF(18, 12, 28, 24), symbol_, palette.accentInk);
    }

private:
    QString symbol_;
};

std::vector<QWidget*> sampleSections(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    using namespace UIStrings;

    auto* help = new StageSection(t(Settings::privacyHelpTitle), t(Settings::privacyHelpFootnote),
        { new StageToggleRow(t(Settings::privacyCrashTitle), t(Settings::privacyCrashSub), Binding<bool>::constant(true)),
            new StageDivider,
            new StageToggleRow(t(Settings::privacyUsageTitle), t(Settings::privacyUsageSub),
                Binding<bool>::constant(false)) });

    auto* exportTrailing = new TextView(t(exportDetail), { 13, QFont::Medium, InkLevel::label2, Qt::AlignRight, 1 });
    const QColor destructive = StridelogTheme(context.colorScheme, context.contrast).destructive();
    auto* data = new StageSection(std::nullopt, std::nullopt,
        { new StageRow(t(Settings::privacyExportTitle), t(Settings::privacyExportSub), std::nullopt, exportTrailing),
            new StageDivider,
            new StageRow(t(Settings::privacyEraseTitle), t(Settings::privacyEraseSub), destructive),
            new StageDivider, new StageRow(t(Settings::privacyOptionsTitle), QString()) });

    auto* units = new StageSection(t(Settings::generalUnits), std::nullopt,
        { new StageToggleRow(t(Settings::generalOpenAtLogin), t(Settings::generalOpenAtLoginSub),
            Binding<bool>::constant(true)) });

    return { help, data, units, new StageCentredNote(t(note)) };
}

QWidget* page(const RenderContext& context)
{
    const Localizer& t = context.localizer;
    return new StagePage(t(eyebrow), t(headline), t(subline), new SymbolMark(QStringLiteral("keyboard")),
        sampleSections(context));
}

QWidget* sections(const RenderContext& context)
{
    return new SheetCanvas(460, std::nullopt, new StageColumn(sampleSections(context)));
}

QWidget* cards(const RenderContext&)
{
    // An opaque card and a translucent one, side by side on the backdrop.
    auto* backdrop = new StageBackground;
    auto* row = new QHBoxLayout(backdrop);
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(40);
    for (const double opacity : { 1.0, 0.7 }) {
        auto* content = new QWidget;
        content->setFixedSize(180, 120);
        row->addWidget(new StageCard(content, 12, opacity));
    }
    return backdrop;
}

} // namespace

std::vector<RenderScene> all(const UIFixtures&)
{
    return {
        RenderScene(QStringLiteral("stage/page"), RenderSize::width(760, 400, 1400), {}, page),
        RenderScene(QStringLiteral("stage/sections"), RenderCatalog::Sizes::sheet, {}, sections),
        RenderScene(QStringLiteral("stage/cards"), RenderSize::fixed(520, 200), {}, cards),
    };
}

} // namespace stridelog::StageRenderScenes
