#include "Stridelog/App/ProcessLanguage.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QRegularExpression>

namespace stridelog::ProcessLanguage {

namespace {

std::optional<QStringList>& applied()
{
    static std::optional<QStringList> languages;
    return languages;
}

} // namespace

QLocale locale(const QString& language, const QLocale& system)
{
    const QLocale chosen(QString(language).replace(u'-', u'_'));
    if (chosen.territory() != QLocale::AnyTerritory && language.contains(QRegularExpression(QStringLiteral("[-_]"))))
        return chosen;
    return QLocale(chosen.language(), chosen.script(), system.territory());
}

void apply(const std::optional<QStringList>& languages)
{
    if (!languages || languages->isEmpty() || languages->first().isEmpty()) {
        applied().reset();
        QLocale::setDefault(QLocale::system());
        return;
    }
    applied() = *languages;
    QLocale::setDefault(locale(languages->first(), QLocale::system()));
}

void applyStored(const SettingsStore& settings)
{
    apply(settings.value(SettingKeys::preferredLanguages));
}

std::optional<QStringList> preferences()
{
    return applied();
}

} // namespace stridelog::ProcessLanguage
