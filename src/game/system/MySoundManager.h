#pragma once
// The two tables of registered sounds, effects and music, played by name.
//
// - One music track at a time, by name; asking for the current track again does nothing.
// - One channel per effect name; at most cacheSEMax (5) effects keep their asset taken up, the
//   one started longest ago giving way.
// - While the application is suspended, play, stop, fade, resume, switch and freeing calls
//   return at once; chudanBGM / chudanSEAll and the mute calls still work.
// - User mute and system mute are two flags.
// - A volume change is written to the store at once and flushed soDelayMax ticks later.
//
// Sections: construction · registration · music · effects · switches · volumes · mute ·
//           freeing · queries · per-tick step

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/system/MySound.h"
#include "runtime/core/Value.h"

namespace rt {
class AudioEngine;
class EventLoop;
class SoundAsset;
}  // namespace rt

namespace zemdo {

class MySoundManager {
public:
    // What the manager needs of the application: its loop and audio, the store (read, write,
    // flush), its frame rate and its suspend flag.
    struct Link {
        rt::EventLoop* loop = nullptr;
        rt::AudioEngine* audio = nullptr;
        std::function<rt::Value(std::string_view key)> read;
        std::function<void(std::string_view key, rt::Value value)> write;
        std::function<void()> flush;
        std::function<bool()> chudan;  // the app is suspended
        int fps = 24;
    };

    static constexpr const char* className = "MySoundManager";
    static constexpr double VOLME_0 = 0.0, VOLME_10 = 0.1, VOLME_20 = 0.2, VOLME_30 = 0.3,
                            VOLME_40 = 0.4, VOLME_50 = 0.5, VOLME_60 = 0.6, VOLME_70 = 0.7,
                            VOLME_80 = 0.8, VOLME_90 = 0.9, VOLME_100 = 1.0, VOLME_110 = 1.1,
                            VOLME_120 = 1.2, VOLME_130 = 1.3, VOLME_140 = 1.4, VOLME_150 = 1.5,
                            VOLME_160 = 1.6, VOLME_170 = 1.7, VOLME_180 = 1.8, VOLME_190 = 1.9,
                            VOLME_200 = 2.0, VOLME_210 = 2.1, VOLME_220 = 2.2, VOLME_230 = 2.3,
                            VOLME_240 = 2.4, VOLME_250 = 2.5;

    // --- construction: on a store without "masterVolIni" writes it and both volumes as 1 and
    // flushes at once; reads the two volumes.
    explicit MySoundManager(Link link);
    ~MySoundManager();
    MySoundManager(const MySoundManager&) = delete;
    MySoundManager& operator=(const MySoundManager&) = delete;

    // --- registration: empty and repeated names are ignored; volumes above 2.5 become 2.5
    void addSE(const std::string& seName, std::shared_ptr<const rt::SoundAsset> soundClass,
               double startTime, int loops, double volume, bool sugu = false);
    void addBGM(const std::string& bgmName, std::shared_ptr<const rt::SoundAsset> soundClass,
                double startTime, int loops, double volume, bool sugu = false);

    // --- music
    void playBGM(const std::string& bgmName);
    void playFadeBGM(const std::string& bgmName, int msec);
    void stopBGM();
    // The track stays current until its fade-out has ended.
    void stopFadeBGM(int msec);
    void chudanBGM();
    void rePlayBGM();
    void setLoopFedeBGM(const std::string& bgmName, int msec = 1000);
    const std::string& currentBGMName() const { return currentBGM; }

    // --- effects
    void playSE(const std::string& seName);
    void stopSE(const std::string& seName);
    void stopSEAll();
    void chudanSEAll();
    void rePlaySEAll();

    // --- envelopes
    void startVolBGM(const std::string& bgmName, double volume);
    void endVolBGM(const std::string& bgmName, double volume);
    void insertVolBGM(const std::string& bgmName, int millisecond, double volume);
    void startVolSE(const std::string& seName, double volume);
    void endVolSE(const std::string& seName, double volume);
    void insertVolSE(const std::string& seName, int millisecond, double volume);

    // --- switches (the player's music and effect switches)
    void volOffBGM();
    void volOffSE();
    void volOnBGM();
    void volOnSE();

    // --- volumes: the setters truncate to two decimals and hold the value in [0, 1]
    void changeDefaultBgmVol(const std::string& bgmName, double vol);
    void changeDefaultSeVol(const std::string& seName, double vol);
    void changeBgmVol();
    void changeSeVol();
    void changeMasterVol();
    double bgmVol() const { return _bgmVol; }
    void bgmVol(double v);
    double seVol() const { return _seVol; }
    void seVol(double v);
    // Makes the two volumes equal to their mean first when they differ.
    double masterVol();
    void masterVol(double v);
    int cacheSEMax() const { return _cacheSEMax; }
    void cacheSEMax(int v) { _cacheSEMax = v; }

    // --- mute
    void mute(bool fromSystem = false);
    void unMute(bool fromSystem = false);
    bool isMuted() const { return _isMuted || _isMutedFromSystem; }
    bool isMutedFromSystem() const { return _isMutedFromSystem; }
    bool isTraceEnabled() const { return _isTrace; }
    void traceEnable();
    void traceDisable();

    // --- freeing
    void resetBGM(const std::string& bgmName);
    void resetSE(const std::string& seName);
    void clearBGM(const std::string& bgmName);
    void clearSE(const std::string& seName);
    void clearBGMAll();
    void clearSEAll();
    // Stops every sound that does not play (freeing it); what plays or fades goes on.
    void no_play_del_all();

    // --- queries: 0 for a name that is not registered
    double getBgmDefaultVolPer(const std::string& bgmName) const;
    double getSeDefaultVolPer(const std::string& seName) const;
    double getBgmCurrentVolPer(const std::string& bgmName) const;
    double getSeCurrentVolPer(const std::string& seName) const;
    // Null for a name that is not registered.
    std::shared_ptr<MySound> bgm(const std::string& name) const;
    std::shared_ptr<MySound> se(const std::string& name) const;
    bool isCachedSE(const std::string& name) const { return cacheSEArray.contains(name); }
    std::size_t cachedSECount() const { return cacheSEArray.size(); }
    bool flushPending() const { return soDelayFlg == 1; }

private:
    using Table = std::map<std::string, std::shared_ptr<MySound>>;

    bool chudan() const { return link_.chudan && link_.chudan(); }
    using Order = std::vector<const MySound*>;

    void add(Table& table, Order& order, const std::string& name,
             std::shared_ptr<const rt::SoundAsset> asset, double startTime, int loops,
             double volume);
    static std::shared_ptr<MySound> lookup(const Table& table, const std::string& name);
    void switchOff(Table& table);
    void switchOn(Table& table);
    double readNumber(std::string_view key) const;
    void loop();

    Link link_;
    double _bgmVol = 1;
    double _seVol = 1;
    std::string currentBGM;
    int _cacheSEMax = 5;
    bool _isMuted = false;
    bool _isMutedFromSystem = false;
    int soDelayFlg = 0;
    int soDelayCnt = 0;
    int soDelayMax = 24;
    bool _isTrace = false;
    Table mySoundSEArr;
    Table mySoundBGMArr;
    Table cacheSEArray;
    // Each table's sounds in its order: the tick asks every one whether it steps, and a list
    // is quicker to read than the tree.
    Order seOrder_;
    Order bgmOrder_;
    std::vector<std::shared_ptr<MySound>> stepping_;  // loop()'s snapshot, kept for its room
    // Expires with the manager: a track's fade may end after it (callers can keep tracks).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zemdo
