#pragma once
// The rows in which all activity is counted and stored: per local hour,
// display and device (HourBucket), key presses per local hour (KeyHour), a
// day's longest scroll session (DayStat), a display active on a day
// (DisplayDay) and one finished scroll session (ScrollSession).
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

// The device dimension of the hourly rows; stored and coded as its integer.
enum class InputDevice : int64_t {
    any = 0, // all pointing devices together
};

inline constexpr std::array<InputDevice, 1> kInputDeviceAllCases { InputDevice::any };
constexpr int64_t rawValue(InputDevice device)
{
    return static_cast<int64_t>(device);
}
// Nothing for an integer without a case.
std::optional<InputDevice> inputDeviceFromRawValue(int64_t raw);

struct HourBucket {
    // The identity of an hourly row: absolute hour start, display, device. The
    // two runs of a repeated clock hour are two keys.
    struct Key {
        Instant hourStart;
        DisplayKey display;
        InputDevice device = InputDevice::any;

        friend bool operator==(const Key&, const Key&) = default;
    };

    LocalHour hour;
    DisplayKey display;
    InputDevice device = InputDevice::any;
    double distanceM = 0; // pointer travel
    ClickTotals clicks;
    double scrollM = 0; // scroll travel
    int64_t scrollSessions = 0; // sessions that started in this hour on this display

    Key key() const { return Key { hour.hourStart, display, device }; }
    // All five counts zero (-0 counts as zero, NaN does not).
    bool isEmpty() const;
    // Adds the other row's counts; hour, display and device stay. Callers merge
    // only rows of equal key.
    void add(const HourBucket& other);

    friend bool operator==(const HourBucket&, const HourBucket&) = default;

    // Every member required when reading; nested values in their own forms.
    // Throws JsonEncodingError / JsonDecodingError.
    QByteArray toJson() const;
    static HourBucket fromJson(QByteArrayView json);
};

// Key presses of one local hour, all keyboards together; identified by the
// hour's start alone.
struct KeyHour {
    LocalHour hour;
    int64_t keyPresses = 0;

    friend bool operator==(const KeyHour&, const KeyHour&) = default;

    QByteArray toJson() const;
    static KeyHour fromJson(QByteArrayView json);
};

// A day's longest scroll session; merges by taking the larger value.
struct DayStat {
    DayKey day;
    double longestScrollSessionM = 0;

    friend bool operator==(const DayStat&, const DayStat&) = default;

    QByteArray toJson() const;
    static DayStat fromJson(QByteArrayView json);
};

// A display with activity on a local day.
struct DisplayDay {
    DayKey day;
    DisplayKey displayKey;

    friend bool operator==(const DisplayDay&, const DisplayDay&) = default;

    QByteArray toJson() const;
    static DisplayDay fromJson(QByteArrayView json);
};

// One finished scroll session as the engine reports it; fixed once made.
class ScrollSession {
public:
    ScrollSession(LocalHour startHour, double metres)
        : m_startHour(std::move(startHour))
        , m_metres(metres)
    {
    }
    const LocalHour& startHour() const { return m_startHour; }
    double metres() const { return m_metres; }

    friend bool operator==(const ScrollSession&, const ScrollSession&) = default;

private:
    LocalHour m_startHour;
    double m_metres;
};

// Hash of an instant that agrees with its equality (0 and -0 alike).
size_t qHash(Instant instant, size_t seed = 0) noexcept;
size_t qHash(const HourBucket::Key& key, size_t seed = 0) noexcept;
size_t qHash(const DisplayDay& displayDay, size_t seed = 0) noexcept;

} // namespace stridelog

template <> struct std::hash<stridelog::HourBucket::Key> {
    size_t operator()(const stridelog::HourBucket::Key& key) const noexcept { return qHash(key); }
};

template <> struct std::hash<stridelog::DisplayDay> {
    size_t operator()(const stridelog::DisplayDay& displayDay) const noexcept { return qHash(displayDay); }
};
