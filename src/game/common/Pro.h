#pragma once
// The play data: progress of the 43 stages, verdicts seen, votes sent, hint and answer unlocks,
// the tutorial step, sound switches, sex, last stage and review flag, kept in the store. Also
// the unlock rules, the analytics event names of progress, and the votes with their statistics.
//
// Sections: constants · links to the application · set-up · per tick · sound switches ·
//           tutorial, hints · stage choice · progress and verdicts · timings · sex, order ·
//           votes and statistics · free-view stock · state
//
// Setters put values into the store's map at once (the per-stage arrays too, once they are
// loaded), so whatever flushes the store next holds them; they set the dirty flag, and _loop(),
// the play data's own tick listener, flushes at most once a tick. The sound switches and the
// hint and answer unlocks flush at once.
//
// Votes: a vote is kept until a request for it has completed; one the busy form client refused
// goes out as soon as the client is free, and one that failed goes out again VOTE_RETRY_MS later.
// Only then is the stage marked voted. A failed statistics request drops the statistics held; a
// statistics request with a callback that the busy client refuses answers false at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/system/StoredNumber.h"
#include "runtime/core/Value.h"
#include "runtime/net/UrlCodec.h"

namespace rt {
class Clip;
class Timer;
}  // namespace rt

namespace zemdo {

class MyHTTP;
struct AppLinks;

class Pro {
public:
    // --- constants
    static constexpr int SEX_NONE = 0;
    static constexpr int SEX_MAN = 1;
    static constexpr int SEX_WOMAN = 2;
    static constexpr int SEX_HIMITSU = 3;

    static constexpr int TUTORIAL_1 = 0;
    static constexpr int TUTORIAL_2 = 1;
    static constexpr int TUTORIAL_END = 2;

    static constexpr int FREE_AFTER_MAX = 3;
    static constexpr int FREE_AFTER_DAIRY = 2;
    static constexpr std::string_view RECOVERY_TIME_OVER = "0:00:00";

    static constexpr double VOTE_RETRY_MS = 10000;

    const int STAGE_MAX = 43;
    const int STAGE_MAX_1ST = 40;
    const int STAGE_MAX_2ND = 43;
    const int ONE_PAGE_MAX = 4;

    // --- links to the application
    struct Links {
        std::function<rt::Map&()> data;  // the store's live values
        std::function<void()> flush;     // writes what changed
        std::string domain;              // host of the vote scripts
        int testMode = 0;                // developer switch, 0 in the game
        int stageHeight = 1120;
        int displayHeightMax = 1270;
        std::function<int()> displayHeight;
        // Music and effect volume on or off in the sound registry; empty: nothing to switch.
        std::function<void(bool on)> musicSwitch;
        std::function<void(bool on)> effectSwitch;
        // A once-per-install analytics event: the name, then "-" and the number in 3 digits.
        std::function<void(const std::string& name, int number)> sendEventUnique;
        // The stage's number in the statistics (the stage table's common number); the tables
        // set it while they live, empty before and after.
        std::function<int(int stage)> commonNo;
    };

    // --- set-up; both ask for the statistics at once
    explicit Pro(const AppLinks& app);
    explicit Pro(Links links);
    ~Pro();
    Pro(const Pro&) = delete;
    Pro& operator=(const Pro&) = delete;

    Links& links() { return links_; }

    void createPlayData();
    void addToPlayData();

    // --- per tick: registered on the event loop by the constructor
    void _loop();
    // Flushes the store now and clears the dirty flag (suspend and exit).
    void flushNow();

    // --- sound switches
    void changeSoundBgmFlg(rt::Clip& mc);
    void changeSoundSeFlg(rt::Clip& mc);
    void changeSoundBgmMC(rt::Clip& mc) const;
    void changeSoundSeMC(rt::Clip& mc) const;
    bool getSoundBgmFlg() const { return soundBgmFlg > 0; }
    bool getSoundSeFlg() const { return soundSeFlg > 0; }

    // --- tutorial, hints
    int getTutorialFlg() const { return tutorialFlg; }
    void tutorialEnd();
    int getHintKaihoFlg(int n) const { return cellOf(HINT_KAIHO_ARR, n); }
    int getAnserKaihoFlg(int n) const { return cellOf(ANSER_KAIHO_ARR, n); }
    void setHintKaihoFlg(int n);
    void setAnserKaihoFlg(int n);

    // --- screen fit and stage choice
    int getStdY();
    int getStageSelectNo() const { return stageSelectNo; }
    int getStageStartState() const { return stageStartState; }
    void setSelectStageNo(int no, int state);
    int getLastStageNo();

    // --- progress and verdicts
    bool checkInterConditions(int limit = 3) const;
    int getStageStatFlg(int n) const { return cellOf(STAGE_STAT_ARR, n); }
    void setStageClearFlg();
    static std::string getJudgeString(int judge);
    int getJudgeStatFlg(int n) const { return cellOf(JUDGE_STAT_ARR, n); }
    void setStageJudgeClearFlg(int judge);
    void changeStageStat(int n, int stat);
    void changeJujdeStat(int n, int stat);
    void debugAllKaiho();

    // --- timings
    bool getReviewTiming() const;
    void setReviewFlg(int flg);
    bool getUpdatePopTimingCheck();

    // --- sex and stage order
    bool isUpdateUser() const { return updateUserFlg != 0; }
    int getSexState() const { return sexState; }
    void setSexState(int state);

    // --- votes and statistics
    // A statistics reply holds a count per sex, verdict and common number (2 x 2 x 43 keys such
    // as "2_2_43"); room for 64 stages of counts up to 15 digits. A bigger reply is refused and
    // the statistics held before are kept.
    static constexpr rt::VariableLimits STATISTICS_REPLY{4 * 64, 4 * 64 * 24};
    void getStatistics(std::function<void(bool)> callback = {});
    void getStatisticsCallBack(const rt::Map& res);
    // Votes of one sex and verdict for stage n (install's order); 0 without statistics.
    int getStatisticsData(int sex, int yurusu, int stage) const;
    bool isGetStatisticsData() const { return STATISTICS_ARR.has_value(); }
    void sendStatistics(int yurusu);
    void setStatisticsCallBack(const rt::Map& res);
    // Forgive share in percent, halves rounded up; 0 without votes. Guilty is 100 minus it.
    static int getYurusuPer(int yurusu, int batsu);
    // Votes waiting for a completed request.
    std::size_t pendingVoteCount() const { return pendingVotes.size(); }

    // --- free-view stock (no screen uses it)
    int getAfterFreeStock();
    bool useHintFree();
    std::string checkRemainingRecoveryTime();

    // --- state read by screens
    int stageClearFlg = 0;
    int selectLastPageNo = 0;

private:
    struct Vote {
        int stage = 0;   // install's order, for the voted mark
        int common = 0;  // old order, the server's key
        int sex = 0;
        int yurusu = 0;
    };

    static constexpr double RECOVERY_TIME_MAX = 54000000;
    static constexpr std::string_view ROOT_DIR = "app_api/zemdo";
    static constexpr std::string_view GET_URL = "get_zemdo_event.php";
    static constexpr std::string_view SEND_URL = "send_zemdo_event.php";

    // Store access: every value goes through an integer (or Number) conversion.
    rt::Map& data() { return links_.data(); }
    int readInt(std::string_view key) { return StoredNumber::toInt(key, data().get(key)); }
    void write(std::string_view key, rt::Value v) { data().set(key, std::move(v)); }
    rt::Array& storeArray(std::string_view key);
    void flush() {
        if (links_.flush) links_.flush();
    }
    int cellOf(const std::vector<int>& arr, int n) const;
    bool validStage(int n) const { return n >= 1 && n <= SAVE_STAGE_MAX; }
    std::string eventName(std::string_view first, std::string_view rest = {}) const;
    void sendEvent(const std::string& name, int number) const;
    void applySoundSwitch(const std::function<void(bool)>& sw, int flg) const;
    void newStageKaiho();
    // Something changed: the per-stage arrays go into the store's map, the dirty flag is set.
    void changed();
    void writeBackArrays();
    void requestStatistics();
    void trySendVote();
    // After every completed request: the waiting statistics request first, then a vote.
    void pump();
    double nowWallMs() const;

    Links links_;
    const int SAVE_STAGE_MAX;

    int stdY = 0;
    int stageSelectNo = 0;
    int stageStartState = 0;
    int soFlushFlg = 0;
    int tutorialFlg = 0;
    int lastStageNo = 0;
    int iniStageFlg = 0;
    int allClearEffectFlg = 0;
    int soundBgmFlg = 0;
    int soundSeFlg = 0;
    int reviewFlg = 0;
    bool isUpdate = false;
    int updateUserFlg = 0;
    int sexState = 0;
    bool updatePopFlg = false;
    std::vector<int> STAGE_STAT_ARR;
    std::vector<int> JUDGE_STAT_ARR;
    std::vector<int> TOHYO_STAT_ARR;
    std::vector<int> HINT_KAIHO_ARR;
    std::vector<int> ANSER_KAIHO_ARR;
    std::optional<rt::Map> STATISTICS_ARR;
    std::unique_ptr<MyHTTP> myHTTP;
    std::function<void(bool)> HTTPcallback;
    int afterFreeStock = 0;
    double afterFreeLastTime = 0;
    double startUpDataObj = 0;

    std::vector<Vote> pendingVotes;
    bool voteInFlight = false;
    bool statisticsWaiting = false;  // refused by the busy client, sent once it is free
    std::unique_ptr<rt::Timer> voteRetryTimer;
    // Owner of the tick listener.
    std::shared_ptr<const int> tickOwner_ = std::make_shared<const int>(0);
};

}  // namespace zemdo
