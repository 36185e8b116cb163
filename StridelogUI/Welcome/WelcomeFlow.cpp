/*
 * Moves one run of the tour from page to page and keeps the animation clock and the sound in step
 * with it. Button presses first report an interaction to the player, then reach go(), which sets
 * the page, switches the sound and restarts the progress through startPage(). Ticks from the clock
 * come back through setProgress(), the one place that signals progress. Closing is final:
 * afterwards go() and startPage() return at once, so neither the clock nor a page's clip starts
 * again.
 */
#include "StridelogUI/Welcome/WelcomeFlow.h"

#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Render/RenderCanvases.h"
#include "StridelogUI/Welcome/WelcomeMotion.h"
#include "StridelogUI/Welcome/WelcomeSoundGate.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace stridelog {

WelcomeActions WelcomeActions::none()
{
    return { [] { }, [] { }, [] { }, [] { } };
}

WelcomeFlow::WelcomeFlow(bool keyboardAvailable, std::shared_ptr<SettingsStore> store,
    std::shared_ptr<WelcomeTicking> ticker, std::weak_ptr<WelcomeSoundPlaying> sound, WelcomeActions actions,
    QObject* parent)
    : QObject(parent)
    , pages_(WelcomePages::pages(keyboardAvailable))
    , store_(std::move(store))
    , ticker_(std::move(ticker))
    , sound_(std::move(sound))
    , actions_(std::move(actions))
{
    // Read in the body because soundOn_ is declared, and so initialised, before store_. Without a
    // store the setting's default applies.
    soundOn_ = store_ ? store_->value(WelcomeSettings::soundOn()) : WelcomeSettings::soundOn().defaultValue;
}

WelcomeFlow::WelcomeFlow(WelcomePage page, bool keyboardAvailable, bool soundOn, double progress, QObject* parent)
    : QObject(parent)
    , pages_(WelcomePages::pages(keyboardAvailable))
    , soundOn_(soundOn)
    , frozen_(true)
    , store_(std::make_shared<FixedSettingsStore>())
    , actions_(WelcomeActions::none())
{
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    index_ = found == pages_.end() ? 0 : int(found - pages_.begin());
    progress_ = std::isnan(progress) ? 0 : WelcomeMotion::clamp(progress, 0, 1);
}

WelcomeFlow::~WelcomeFlow() = default;

bool WelcomeFlow::hasKeyboardPages() const
{
    return std::find(pages_.begin(), pages_.end(), WelcomePage::keys) != pages_.end();
}

std::shared_ptr<WelcomeSoundPlaying> WelcomeFlow::player() const
{
    // Each call to the sound goes through here, so a frozen flow stays silent and a player that is
    // already gone is skipped.
    return frozen_ ? nullptr : sound_.lock();
}

void WelcomeFlow::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    Q_EMIT progressChanged();
}

void WelcomeFlow::startPage(bool reduceMotion)
{
    if (frozen_ || closed_)
        return;
    if (ticker_)
        ticker_->stop();
    const WelcomePage page = currentPage();
    const double duration = WelcomePages::duration(page);
    // The consent page has no animation to wait for, and without a clock or under reduced motion
    // nothing would advance it, so these cases show the finished state at once.
    if (page == WelcomePage::consent || !ticker_ || reduceMotion) {
        setProgress(1);
        return;
    }
    setProgress(0);
    // The clock is shared and may outlive the flow, so the handler checks a guarded pointer that
    // turns null when the flow is destroyed.
    QPointer<WelcomeFlow> self(this);
    ticker_->start([self, duration](double elapsed) {
        if (!self)
            return;
        // A duration of 0 makes the first tick 0 / 0, not a number, which counts as 0; a later
        // tick divides to infinity and is clamped to 1.
        double value = elapsed / duration;
        if (std::isnan(value))
            value = 0;
        value = WelcomeMotion::clamp(value, 0, 1);
        self->setProgress(value);
        if (self->progress_ >= 1 && self->ticker_)
            self->ticker_->stop();
    });
}

void WelcomeFlow::go(int target, bool reduceMotion)
{
    if (frozen_ || closed_)
        return;
    // A move to the page already shown signals no index change but still restarts its sound and
    // progress.
    if (index_ != target) {
        index_ = target;
        Q_EMIT indexChanged();
    }
    const WelcomePage page = currentPage();
    if (const std::shared_ptr<WelcomeSoundPlaying> sound = player()) {
        if (page == WelcomePage::consent)
            sound->stop();
        else
            sound->play(page, reduceMotion);
    }
    startPage(reduceMotion);
}

void WelcomeFlow::next(bool reduceMotion)
{
    noteInteraction();
    if (index_ + 1 < int(pages_.size()))
        go(index_ + 1, reduceMotion);
}

void WelcomeFlow::back(bool reduceMotion)
{
    noteInteraction();
    if (index_ > 0)
        go(index_ - 1, reduceMotion);
}

void WelcomeFlow::answerConsent(const std::function<void()>& action, bool reduceMotion)
{
    noteInteraction();
    // Ignores an answer given on another page, such as a second press after the first has moved
    // the tour on; the action then does not run again.
    if (currentPage() != WelcomePage::consent)
        return;
    if (action)
        action();
    // The action may have closed the window around the flow; the page moves
    // on regardless, unless the flow was closed meanwhile.
    if (index_ + 1 < int(pages_.size()))
        go(index_ + 1, reduceMotion);
}

void WelcomeFlow::confirmKeyboardConsent(bool reduceMotion)
{
    answerConsent(actions_.confirmKeyboardConsent, reduceMotion);
}

void WelcomeFlow::declineKeyboardConsent(bool reduceMotion)
{
    answerConsent(actions_.declineKeyboardConsent, reduceMotion);
}

void WelcomeFlow::close()
{
    if (frozen_ || closed_)
        return;
    // Set before the signal, so a slot that calls close() again returns at once.
    closed_ = true;
    Q_EMIT closedChanged();
    if (ticker_)
        ticker_->stop();
    if (const std::shared_ptr<WelcomeSoundPlaying> sound = player())
        sound->stop();
}

void WelcomeFlow::skip()
{
    noteInteraction();
    // The clock and sound are stopped before the action runs, since the action may take down the
    // window around the flow.
    close();
    if (actions_.skip)
        actions_.skip();
}

void WelcomeFlow::finish()
{
    noteInteraction();
    close();
    if (actions_.finish)
        actions_.finish();
}

void WelcomeFlow::toggleSound()
{
    // Reported before the new setting reaches the player, which may play only once the user has
    // interacted. A frozen flow still flips its own flag and signals, but leaves store and player
    // alone.
    noteInteraction();
    soundOn_ = !soundOn_;
    Q_EMIT soundOnChanged();
    if (frozen_)
        return;
    if (store_)
        store_->set(soundOn_, WelcomeSettings::soundOn());
    if (const std::shared_ptr<WelcomeSoundPlaying> sound = player())
        sound->setSoundOn(soundOn_);
}

void WelcomeFlow::noteInteraction()
{
    if (const std::shared_ptr<WelcomeSoundPlaying> sound = player())
        sound->noteInteraction();
}

} // namespace stridelog
