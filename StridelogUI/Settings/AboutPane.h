#pragma once
// The About pane: who made the application (the maker's name a link to its
// site), since when it counts and how far the pointer went, the pills to
// help, website, support, privacy policy, terms and feedback, the
// acknowledgements, the welcome tour again, and the maker's other
// applications. Every action is a route; links open only through the
// router's checked openURL. It also supplies the version line shown under
// the About headline. Main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

#include <QPointer>
#include <QUrl>

namespace stridelog {

class SettingsModel;
class TextView;

class AboutPane final : public SettingsPaneBody {
public:
    AboutPane(SettingsModel& model, std::optional<QString> journey, QWidget* parent = nullptr);

    // "Version 1.0 (100)".
    static QString versionText(const SettingsModel& model, const Localizer& localizer);
    // "Counting since June 2, 1,234 km so far." (day and month, never the
    // year); none for a malformed day.
    static std::optional<QString> journeyText(const DayKey& since, double distance, Units units,
        const Locale& locale, const Calendar& calendar, const Localizer& localizer);
    // https://<host of the privacy policy>, or the policy's own address.
    static QUrl websiteURL();
    static QUrl termsURL();
    // The edition's document, else the application's; none without either.
    std::optional<QUrl> acknowledgementsURL() const;
    // Why the acknowledgements' last Open showed nothing, said in place under
    // their row until an Open succeeds: the file was not where the program
    // installs it, or no program on the desktop took it.
    enum class AcknowledgementsProblem { missing, notOpened };
    const std::optional<AcknowledgementsProblem>& acknowledgementsProblem() const { return acknowledgementsProblem_; }
    // What the Open button does: opens the document through the router, or
    // says why it cannot.
    void openAcknowledgements();

    const std::optional<QString>& journey() const { return journey_; }
    // The sentence follows the live lifetime distance: the window hands each
    // new one down while the pane is shown.
    void setJourney(std::optional<QString> journey);

protected:
    void build(QVBoxLayout* column, const ViewEnvironment& env) override;

private:
    SettingsModel& model_;
    std::optional<QString> journey_;
    QPointer<TextView> journeyView_;
    std::optional<AcknowledgementsProblem> acknowledgementsProblem_;
};

} // namespace stridelog
