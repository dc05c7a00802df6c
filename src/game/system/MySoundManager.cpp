// Sections: construction · registration · music · effects · envelopes · switches · volumes · mute ·
//           freeing · queries · per-tick step

#include "game/system/MySoundManager.h"
#include "game/system/StoredNumber.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/core/EventLoop.h"

namespace zemdo {

// ------------------------------------------------------------------------------ construction

MySoundManager::MySoundManager(Link link) : link_(std::move(link)) {
    // Checked before the listener is added, so a failed construction leaves nothing registered.
    // Both pointers are used later without a check.
    if (!link_.loop || !link_.audio)
        throw std::invalid_argument("MySoundManager needs a loop and an audio engine");
    link_.loop->addTickListener(this, [this] { loop(); });
    // A stored 0 means the volumes were not set up yet: both become 1, and the flag becomes 1 so
    // that later starts keep the player's values. This has to come before the two reads below.
    if (link_.read && StoredNumber::toInt("masterVolIni", link_.read("masterVolIni")) == 0) {
        if (link_.write) {
            link_.write("masterVolIni", rt::Value(std::int32_t{1}));
            link_.write("bgmVol", rt::Value(std::int32_t{1}));
            link_.write("seVol", rt::Value(std::int32_t{1}));
        }
        if (link_.flush) link_.flush();
    }
    _bgmVol = readNumber("bgmVol");
    _seVol = readNumber("seVol");
    // The number of ticks to wait before a changed volume is flushed; at 30 that is 30 ticks,
    // counted in loop().
    soDelayMax = link_.fps;
}

MySoundManager::~MySoundManager() {
    // The listener captures this as a raw pointer, so it must be gone before the manager is.
    link_.loop->removeTickListener(this);
}

double MySoundManager::readNumber(std::string_view key) const {
    // Without a store to read, both volumes are full.
    if (!link_.read) return 1;
    double v = link_.read(key).toNumber();
    // NaN is unequal even to itself, so it would make masterVol() see two different volumes on
    // each call.
    return std::isnan(v) ? 0 : v;
}

// ------------------------------------------------------------------------------ registration

void MySoundManager::add(Table& table, Order& order, const std::string& name,
                         std::shared_ptr<const rt::SoundAsset> asset, double startTime, int loops,
                         double volume) {
    // The first registration of a name wins; a repeat is ignored. Refusing empty names lets an
    // empty currentBGM mean that no track is current.
    if (name.empty() || table.contains(name)) return;
    volume = std::min(volume, VOLME_250);
    table[name] = std::make_shared<MySound>(*link_.loop, *link_.audio, std::move(asset), startTime,
                                            loops, volume, name);
    // Rebuilt as a whole because a new name may land anywhere in the table. loop() relies on entry
    // i here being the table's i-th sound. The raw pointers stay valid because the table owns the
    // sounds.
    order.clear();
    for (const auto& [key, s] : table) order.push_back(s.get());
}

void MySoundManager::addSE(const std::string& seName,
                           std::shared_ptr<const rt::SoundAsset> soundClass, double startTime,
                           int loops, double volume, bool sugu) {
    (void)sugu;
    add(mySoundSEArr, seOrder_, seName, std::move(soundClass), startTime, loops, volume);
}

void MySoundManager::addBGM(const std::string& bgmName,
                            std::shared_ptr<const rt::SoundAsset> soundClass, double startTime,
                            int loops, double volume, bool sugu) {
    (void)sugu;
    add(mySoundBGMArr, bgmOrder_, bgmName, std::move(soundClass), startTime, loops, volume);
}

std::shared_ptr<MySound> MySoundManager::lookup(const Table& table, const std::string& name) {
    auto it = table.find(name);
    // Callers get shared ownership, so the sound lives through the call even if its callbacks
    // change things; null means the name is not registered.
    return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<MySound> MySoundManager::bgm(const std::string& name) const {
    return lookup(mySoundBGMArr, name);
}

std::shared_ptr<MySound> MySoundManager::se(const std::string& name) const {
    return lookup(mySoundSEArr, name);
}

// ------------------------------------------------------------------------------------- music

void MySoundManager::playBGM(const std::string& bgmName) {
    playFadeBGM(bgmName, 0);
}

void MySoundManager::playFadeBGM(const std::string& bgmName, int msec) {
    // Asking for the track that is already current changes nothing, not even its fade.
    if (chudan() || bgmName == currentBGM) return;
    // Looked up before the old track is stopped, so an unknown name leaves the music playing.
    auto next = bgm(bgmName);
    if (!next) return;
    // If the old track was fading out, _stop() runs the callback from stopFadeBGM(), which clears
    // currentBGM. The new name is therefore stored after this.
    if (auto cur = bgm(currentBGM)) cur->_stop();
    next->_play(msec);
    currentBGM = bgmName;
}

void MySoundManager::stopBGM() {
    if (chudan()) return;
    if (auto cur = bgm(currentBGM)) {
        cur->_stop();
        currentBGM.clear();
    }
}

void MySoundManager::stopFadeBGM(int msec) {
    if (chudan()) return;
    auto cur = bgm(currentBGM);
    if (!cur) return;
    std::weak_ptr<bool> alive = alive_;
    // currentBGM keeps the name until the fade ends, so the same track cannot be requested again
    // before that. The name is captured by value and compared, because another track may have
    // become current meanwhile.
    cur->_stop_fade(msec, [this, alive, name = currentBGM] {
        if (alive.expired()) return;  // the track outlived the manager
        if (currentBGM == name) currentBGM.clear();
    });
}

// A fade-out under way is kept: the track resumes with it and ends it after the resume.
void MySoundManager::chudanBGM() {
    for (auto& [name, s] : mySoundBGMArr) {
        // A second suspend must not touch a sound already suspended: _stop() would clear its mark
        // and rePlayBGM() could no longer resume it.
        if (s->isChudan()) continue;
        if (s->isPlay()) {
            s->_chudan();
        } else {
            // A track that is not playing has nothing to resume, so it just gives up its asset.
            s->_stop();
        }
    }
}

void MySoundManager::rePlayBGM() {
    if (chudan()) return;
    // Only the current track comes back; _rePlay() does nothing if it was not suspended.
    if (auto cur = bgm(currentBGM)) cur->_rePlay();
}

void MySoundManager::setLoopFedeBGM(const std::string& bgmName, int msec) {
    if (chudan()) return;
    auto s = bgm(bgmName);
    if (!s) return;
    const double v = s->currentVol();
    // Has to come first: it loads the asset, and soundLen() is 0 until the first load. For 100
    // slots, 1000 ms and volume 0.8, the points are 0 at slot 0, 0.8 at slots 10 and 90, and 0 at
    // slot 100.
    s->_start_vol(0);
    s->_insert_vol(msec, v);
    s->_insert_vol(s->soundLen() * 100 - msec, v);
    s->_end_vol(0);
}

// ----------------------------------------------------------------------------------- effects

void MySoundManager::playSE(const std::string& seName) {
    if (chudan()) return;
    auto s = se(seName);
    if (!s) return;
    // Also restarts an effect that is still playing.
    s->_play();
    // An effect already cached needs no new entry; _play() has just renewed its lastPlayTime(),
    // which decides who is dropped.
    if (cacheSEArray.contains(seName)) return;
    // The cache is full, so the effect played longest ago makes room and is stopped, even if it is
    // still sounding. The new effect is not in the cache yet and cannot be picked.
    if (static_cast<int>(cacheSEArray.size()) >= _cacheSEMax) {
        auto oldest = cacheSEArray.end();
        for (auto it = cacheSEArray.begin(); it != cacheSEArray.end(); ++it) {
            // end() stands for no candidate yet. Of two equal times the one met first stays, and
            // an empty cache leaves nothing to drop.
            if (oldest == cacheSEArray.end() ||
                it->second->lastPlayTime() < oldest->second->lastPlayTime())
                oldest = it;
        }
        if (oldest != cacheSEArray.end()) {
            oldest->second->_stop();
            cacheSEArray.erase(oldest);
        }
    }
    cacheSEArray[seName] = s;
}

void MySoundManager::stopSE(const std::string& seName) {
    if (chudan()) return;
    auto s = se(seName);
    if (!s) return;
    s->_stop();
    cacheSEArray.erase(seName);
}

void MySoundManager::stopSEAll() {
    if (chudan()) return;
    for (auto& [name, s] : mySoundSEArr) s->_stop();
    cacheSEArray.clear();
}

void MySoundManager::chudanSEAll() {
    for (auto& [name, s] : mySoundSEArr) {
        if (s->isChudan()) continue;
        if (s->isPlay()) {
            s->_chudan();
        } else {
            s->_stop();
        }
        // Suspended or stopped, the effect now holds neither channel nor asset, so it no longer
        // takes up a cache place.
        cacheSEArray.erase(name);
    }
}

void MySoundManager::rePlaySEAll() {
    if (chudan()) return;
    // Safe to ask of the whole table, as _rePlay() returns at once for an effect that is not
    // suspended.
    for (auto& [name, s] : mySoundSEArr) s->_rePlay();
}

// --------------------------------------------------------------------------------- envelopes

void MySoundManager::startVolBGM(const std::string& n, double v) {
    // The envelope calls do not test chudan(), so points can be set during a suspension. They
    // belong to the sound and are kept when it is loaded again.
    if (auto s = bgm(n)) s->_start_vol(v);
}
void MySoundManager::endVolBGM(const std::string& n, double v) {
    if (auto s = bgm(n)) s->_end_vol(v);
}
void MySoundManager::insertVolBGM(const std::string& n, int ms, double v) {
    if (auto s = bgm(n)) s->_insert_vol(ms, v);
}
void MySoundManager::startVolSE(const std::string& n, double v) {
    if (auto s = se(n)) s->_start_vol(v);
}
void MySoundManager::endVolSE(const std::string& n, double v) {
    if (auto s = se(n)) s->_end_vol(v);
}
void MySoundManager::insertVolSE(const std::string& n, int ms, double v) {
    if (auto s = se(n)) s->_insert_vol(ms, v);
}

// ---------------------------------------------------------------------------------- switches

void MySoundManager::switchOff(Table& table) {
    for (auto& [name, s] : table) {
        // The mark also covers sounds that are not playing: _play() then starts them at volume 0.
        // Only those already playing have to be silenced here.
        s->volumeDisable();
        if (s->isPlay()) s->applyVolume(0);
    }
}

void MySoundManager::switchOn(Table& table) {
    for (auto& [name, s] : table) {
        s->volumeEnable();
        // A sound that is not playing works out its volume in _play(), so clearing the mark is
        // enough.
        if (!s->isPlay()) continue;
        s->applyVolume(s->isName() ? s->getCurrentVolumeArr() : s->currentVol());
    }
}

void MySoundManager::volOffBGM() {
    if (!chudan()) switchOff(mySoundBGMArr);
}
void MySoundManager::volOffSE() {
    if (!chudan()) switchOff(mySoundSEArr);
}
void MySoundManager::volOnBGM() {
    if (!chudan()) switchOn(mySoundBGMArr);
}
void MySoundManager::volOnSE() {
    if (!chudan()) switchOn(mySoundSEArr);
}

// ----------------------------------------------------------------------------------- volumes

namespace {
// A value that is not a number counts as 0, so the stored volume is always in range.
double twoDecimals(double v) {
    // Tested first because std::clamp would let NaN through: its comparisons are all false.
    if (std::isnan(v)) return 0;
    // 0.756 becomes 0.75, 1.3 becomes 1 and -0.2 becomes 0.
    return std::clamp(std::trunc(v * 100) / 100, 0.0, 1.0);
}
}  // namespace

void MySoundManager::bgmVol(double v) {
    _bgmVol = twoDecimals(v);
    if (link_.write) link_.write("bgmVol", rt::Value(_bgmVol));
    // The value is written at once but flushed later. Each change restarts the count, so a run of
    // quick changes ends in a single flush once they stop.
    soDelayFlg = 1;
    soDelayCnt = 0;
    changeBgmVol();
}

void MySoundManager::seVol(double v) {
    _seVol = twoDecimals(v);
    if (link_.write) link_.write("seVol", rt::Value(_seVol));
    soDelayFlg = 1;
    soDelayCnt = 0;
    changeSeVol();
}

double MySoundManager::masterVol() {
    // Reading can also write: unequal volumes are both set to their mean, stored and applied. 0.25
    // and 0.75 become 0.5. Both go through the same truncation, so they are equal afterwards and
    // the next read changes nothing.
    if (_bgmVol != _seVol) {
        const double mean = (_bgmVol + _seVol) / 2;
        bgmVol(mean);
        seVol(mean);
    }
    return _bgmVol;
}

void MySoundManager::masterVol(double v) {
    bgmVol(v);
    seVol(v);
    changeMasterVol();
}

void MySoundManager::changeBgmVol() {
    // Each sound scales its own default volume by this value, so the balance between tracks is
    // kept.
    for (auto& [name, s] : mySoundBGMArr) s->changeMasterVol(_bgmVol);
}

void MySoundManager::changeSeVol() {
    for (auto& [name, s] : mySoundSEArr) s->changeMasterVol(_seVol);
}

void MySoundManager::changeMasterVol() {
    changeBgmVol();
    changeSeVol();
}

void MySoundManager::changeDefaultBgmVol(const std::string& n, double vol) {
    if (auto s = bgm(n)) s->changeDefaultVol(vol);
}

void MySoundManager::changeDefaultSeVol(const std::string& n, double vol) {
    if (auto s = se(n)) s->changeDefaultVol(vol);
}

// -------------------------------------------------------------------------------------- mute

void MySoundManager::mute(bool fromSystem) {
    (fromSystem ? _isMutedFromSystem : _isMuted) = true;
    // Sounds keep playing while muted, and each remembers the volume it should have.
    for (auto& [name, s] : mySoundBGMArr) s->mute(true);
    for (auto& [name, s] : mySoundSEArr) s->mute(true);
}

// Unmutes every sound even while the other flag is still set.
void MySoundManager::unMute(bool fromSystem) {
    (fromSystem ? _isMutedFromSystem : _isMuted) = false;
    for (auto& [name, s] : mySoundBGMArr) s->mute(false);
    for (auto& [name, s] : mySoundSEArr) s->mute(false);
}

void MySoundManager::traceEnable() {
    _isTrace = true;
    for (auto& [name, s] : mySoundBGMArr) s->traceEnable();
    for (auto& [name, s] : mySoundSEArr) s->traceEnable();
}

void MySoundManager::traceDisable() {
    _isTrace = false;
    for (auto& [name, s] : mySoundBGMArr) s->traceDisable();
    for (auto& [name, s] : mySoundSEArr) s->traceDisable();
}

// ----------------------------------------------------------------------------------- freeing

void MySoundManager::resetBGM(const std::string& n) {
    if (auto s = bgm(n)) s->_reset_vol();
}

void MySoundManager::resetSE(const std::string& n) {
    if (auto s = se(n)) s->_reset_vol();
}

void MySoundManager::clearBGM(const std::string& n) {
    auto s = bgm(n);
    if (!s) return;
    // Clears currentBGM as well; otherwise playFadeBGM() would still take the name for the current
    // track and ignore a request for it.
    if (n == currentBGM) stopBGM();
    s->soundDelete();
}

void MySoundManager::clearSE(const std::string& n) {
    auto s = se(n);
    if (!s) return;
    s->soundDelete();
    // Erases only the cache entry; the effect stays registered and can be played again.
    cacheSEArray.erase(n);
}

void MySoundManager::clearBGMAll() {
    // clearBGM() removes nothing from the table, so calling it while iterating is allowed.
    for (auto& [name, s] : mySoundBGMArr) clearBGM(name);
}

void MySoundManager::clearSEAll() {
    for (auto& [name, s] : mySoundSEArr) clearSE(name);
}

void MySoundManager::no_play_del_all() {
    // Suspended sounds count as not playing, and _stop() would make them impossible to resume.
    if (chudan()) return;
    for (auto& [name, s] : mySoundBGMArr) {
        // A sound that ended by itself gave up its channel but still holds its asset; _stop()
        // releases that too.
        if (!s->isPlay()) s->_stop();
    }
    for (auto& [name, s] : mySoundSEArr) {
        if (s->isPlay()) continue;
        s->_stop();
        cacheSEArray.erase(name);
    }
}

// ----------------------------------------------------------------------------------- queries

double MySoundManager::getBgmDefaultVolPer(const std::string& n) const {
    auto s = bgm(n);
    // An unregistered name reads as 0, the same as a silent sound; the three queries below do
    // likewise.
    return s ? s->defVol() : 0;
}
double MySoundManager::getSeDefaultVolPer(const std::string& n) const {
    auto s = se(n);
    return s ? s->defVol() : 0;
}
double MySoundManager::getBgmCurrentVolPer(const std::string& n) const {
    auto s = bgm(n);
    return s ? s->currentVol() : 0;
}
double MySoundManager::getSeCurrentVolPer(const std::string& n) const {
    auto s = se(n);
    return s ? s->currentVol() : 0;
}

// ------------------------------------------------------------------------------ per-tick step

void MySoundManager::loop() {
    // Stands before the chudan() return, so a changed volume is flushed even during a suspension.
    if (soDelayFlg == 1 && ++soDelayCnt >= soDelayMax) {
        if (link_.flush) link_.flush();
        soDelayFlg = 0;
        soDelayCnt = 0;
    }
    if (chudan()) return;
    // Snapshots: a step may stop a sound, whose completion can change the current track. The
    // buffer is kept from tick to tick; what only it still holds goes at the end, effects first.
    // Both tables are copied only when a first sound steps: until then nothing has changed, so
    // the copies hold what a copy at the start of each pass would have held.
    std::vector<std::shared_ptr<MySound>> snapshot = std::move(stepping_);
    snapshot.clear();
    // Gives the index of the first sound that needs a step, or the order's size if none does.
    // Scanning raw pointers avoids copying the table on ticks where nothing steps.
    auto firstStepping = [](const Order& order, auto steps) {
        std::size_t i = 0;
        while (i < order.size() && !steps(*order[i])) ++i;
        return i;
    };
    // Music steps for a fade or a varying envelope, effects only for an envelope. A sound at
    // constant volume costs nothing per tick.
    auto musicSteps = [](const MySound& s) { return s.isPlay() && (s.isLoop() || s.isFade()); };
    auto effectSteps = [](const MySound& s) { return s.isPlay() && s.isLoop(); };
    std::size_t from = firstStepping(bgmOrder_, musicSteps);
    // The order and the table have the same length, so a smaller index means that a sound was
    // found.
    if (from < mySoundBGMArr.size()) {
        for (const auto& [name, s] : mySoundBGMArr) snapshot.push_back(s);
        for (std::size_t i = from; i < snapshot.size(); ++i) {
            const auto& s = snapshot[i];
            // Tested again at its turn, because an earlier step may have stopped this sound.
            if (musicSteps(*s)) s->sound_loop();
        }
    }
    from = firstStepping(seOrder_, effectSteps);
    if (from < mySoundSEArr.size()) {
        if (snapshot.empty())  // no music stepped: its table is as it was at the start
            for (const auto& [name, s] : mySoundBGMArr) snapshot.push_back(s);
        // Effects follow the music in the snapshot: with 3 tracks and from at 2, stepping begins
        // at index 5.
        const std::size_t music = snapshot.size();
        for (const auto& [name, s] : mySoundSEArr) snapshot.push_back(s);
        for (std::size_t i = music + from; i < snapshot.size(); ++i) {
            const auto& s = snapshot[i];
            if (effectSteps(*s)) s->sound_loop();
        }
    }
    while (!snapshot.empty()) snapshot.pop_back();
    // Handed back empty but with its capacity, so the next tick can fill it without allocating.
    stepping_ = std::move(snapshot);
}

}  // namespace zemdo
