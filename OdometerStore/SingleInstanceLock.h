#pragma once
// An exclusive advisory lock on the store's lock file, held for as long as the
// process runs, so that a second copy of the application never opens the same
// database. The system drops the lock when the process ends, crash included.
#include <QString>

#include <cstdint>
#include <exception>

namespace stridelog {

class SingleInstanceLock {
public:
    // Why the lock could not be taken.
    class Failure : public std::exception {
    public:
        enum class Kind { unavailable, heldElsewhere };
        static Failure unavailable(int32_t errorNumber) { return Failure(Kind::unavailable, errorNumber); }
        static Failure heldElsewhere() { return Failure(Kind::heldElsewhere, 0); }

        Kind kind() const { return kind_; }
        int32_t errorNumber() const { return errno_; } // for unavailable
        const char* what() const noexcept override;
        friend bool operator==(const Failure& a, const Failure& b)
        {
            return a.kind_ == b.kind_ && a.errno_ == b.errno_;
        }

    private:
        Failure(Kind kind, int32_t errorNumber)
            : kind_(kind)
            , errno_(errorNumber)
        {
        }
        Kind kind_;
        int32_t errno_;
    };

    // Opens (creating when missing, private to the user) and locks the file
    // without waiting. Throws Failure: heldElsewhere when another process holds
    // the lock, unavailable with errno for anything else.
    explicit SingleInstanceLock(const QString& path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    const QString& path() const { return path_; }
    int descriptor() const { return descriptor_; }
    // Unlocks and closes; harmless when repeated.
    void release();

private:
    QString path_;
    int descriptor_ = -1;
};

} // namespace stridelog
