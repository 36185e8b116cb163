#pragma once
// Logging for every module: one QLoggingCategory per area, all under
// "com.orvoworks.stridelog", and a way to keep personal values out of logs.
//
//   qCInfo(stridelog::log::store()) << "opened" << stridelog::log::priv(path);
//   qCWarning(stridelog::log::store(), "could not remove %s", qUtf8Printable(stridelog::log::privText(name)));
//
// A value wrapped with priv()/privText() prints as "<private>" unless private
// values were made visible for debugging (setPrivateValuesVisible(true), or
// the environment variable STRIDELOG_LOG_PRIVATE=1 at start). Everything else
// in a message is public: never log a secret, even wrapped.
//
// Debug-level messages are off by default (enable with QT_LOGGING_RULES, e.g.
// "com.orvoworks.stridelog.*.debug=true"); info and above are on. A program
// makes that its default with installDefaultRules() at start, which also
// covers categories declared without a level of their own.
#include <QDebug>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <functional>

namespace stridelog::log {

const QLoggingCategory& launch();
const QLoggingCategory& engine();
const QLoggingCategory& store();
const QLoggingCategory& platform();
const QLoggingCategory& settings();
const QLoggingCategory& updates();

// The subsystem every category name starts with.
inline constexpr const char* kSubsystem = "com.orvoworks.stridelog";

// The program's default filter: no debug lines of the maker's categories
// (ours and the support kit's), info and above as they are (but for the
// updates category, which keeps its information lines off until asked). Rules from
// QT_LOGGING_RULES or a QT_LOGGING_CONF file take precedence, so they still
// turn debug lines on.
inline constexpr const char* kDefaultRules = "com.orvoworks.*.debug=false";
void installDefaultRules();

// Whether values marked private print as themselves. Off unless switched on.
bool privateValuesVisible();
void setPrivateValuesVisible(bool visible);

// The text that stands for a private value in logs.
inline constexpr const char* kRedacted = "<private>";

// A value marked private; streams into QDebug as the value or "<private>".
template <typename T>
struct Private {
    const T& value;
};

template <typename T>
Private<T> priv(const T& value)
{
    return Private<T>{value};
}

template <typename T>
QDebug operator<<(QDebug debug, const Private<T>& wrapped)
{
    if (!privateValuesVisible()) {
        QDebugStateSaver saver(debug);
        debug.noquote() << kRedacted;
        return debug;
    }
    return debug << wrapped.value;
}

// For printf-style messages: the text itself, or "<private>".
QString privText(const QString& text);

// At most `lines` lines per `windowSeconds` of monotonic time, for a line
// that something outside the program can make it write (a message on a
// socket of ours): the journal is not the sender's to fill. A line held
// back is counted, and the next line let through says how many there were.
class LineBudget {
public:
    LineBudget(int lines, double windowSeconds, std::function<double()> now = {});
    // True when a line may be written now; `heldBack` then holds how many
    // were held back since the last one let through.
    bool allow(int64_t& heldBack);

private:
    int lines_;
    double window_;
    std::function<double()> now_;
    double windowStart_ = 0;
    bool started_ = false;
    int used_ = 0;
    int64_t held_ = 0;
};

} // namespace stridelog::log
