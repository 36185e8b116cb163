#pragma once
// The kit's theme and string table as the views see them. A host configures
// the process-wide pair once at launch (ORVCoreKitUI::configure); whoever
// builds the root of a kit screen puts values into it (applyAppearance: the
// process-wide pair; setTheme/setStrings: values of the host's own), and
// every kit view reads them from its nearest ancestor that has them. A view
// under no such ancestor sees the environment's defaults: a theme built once
// with the defaults (not the process-wide one) and the standard table.
//
// ORVKitView is the base of the kit's widgets: it reads the environment and
// hears when it changes (environmentChanged(), also before first showing).
// Main thread only.
#include "ORVCoreKitUI/ORVStrings.h"
#include "ORVCoreKitUI/ORVTheme.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace orv {

// Where a feedback view stands on a stage; nothing means not on one.
enum class ORVFeedbackStagePlacement { page, detail };

namespace ORVCoreKitUI {
// Sets ORVTheme::current to `theme`, then ORVStrings::current to `strings`.
void configure(const ORVTheme& theme, const ORVStrings& strings);

// Addresses that come from the service (a receipt's download, a message's
// links) open only when they are https with a host, through the opener the
// host sets (the application's router); anything else is refused and logged.
// Answers whether the address was handed to the opener.
void setURLOpener(std::function<void(const QUrl&)> opener);
bool openServiceURL(const QUrl& url);
bool isOpenableServiceURL(const QUrl& url);
} // namespace ORVCoreKitUI

namespace ORVKitEnvironment {
const ORVTheme& defaultTheme();
const ORVStrings& defaultStrings();

// The values the widget sees: its own or its nearest ancestor's, else the
// defaults.
ORVTheme theme(const QWidget* widget);
ORVStrings strings(const QWidget* widget);
std::optional<ORVFeedbackStagePlacement> feedbackStagePlacement(const QWidget* widget);
// The theme's colour scheme, else the system's appearance.
ORVColorScheme scheme(const QWidget* widget);
ORVColorScheme systemScheme();

// Put values into the widget's subtree (its accent becomes the palette's
// highlight) and tell every kit view below it.
void setTheme(QWidget* root, const ORVTheme& theme);
void setStrings(QWidget* root, const ORVStrings& strings);
void setFeedbackStagePlacement(QWidget* root, std::optional<ORVFeedbackStagePlacement> placement);
// setTheme(ORVTheme::current()) and setStrings(ORVStrings::current()).
void applyAppearance(QWidget* root);
} // namespace ORVKitEnvironment

class ORVKitView : public QWidget {
public:
    explicit ORVKitView(QWidget* parent = nullptr);

    ORVTheme theme() const { return ORVKitEnvironment::theme(this); }
    ORVStrings strings() const { return ORVKitEnvironment::strings(this); }
    ORVColorScheme scheme() const { return ORVKitEnvironment::scheme(this); }
    QColor color(const ORVColor& color) const { return color.resolve(scheme()); }
    // A kit text with the environment's table and the theme's brand.
    QString text(ORVStringKey key, const ORVStrings::Values& values = {}) const;

    // Return (or Enter) presses the default button while it is enabled,
    // Escape the cancel button, when the focused control leaves the key.
    void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QAbstractButton* defaultButton() const { return defaultButton_; }

protected:
    // The environment reached this view or changed: texts, fonts and colours
    // that children hold are set again here.
    virtual void environmentChanged() { }
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* defaultButton_ = nullptr;
    QAbstractButton* cancelButton_ = nullptr;
};

} // namespace orv
