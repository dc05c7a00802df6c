#pragma once
// The vote shares that the vote dialog and the vote-and-offer dialog share: for men and women
// the forgive and guilty shares as numbers and a pie of the guilty share, the player's badge and
// marker and the line on the other sex, or the reload button while no statistics are held.
// The owning dialog binds it to its _dialogMC and forwards the reload's answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Clip;
class TextField;
}  // namespace rt

namespace zemdo {

class Main;
class PieChart;

class TohyoPanel {
public:
    // The player's badge for a sex and the verdict just seen (forgive rows for JUDGE_YURUSU,
    // guilty rows for any other); frame 0 for a player without a sex.
    struct Badge {
        int frame = 0;
        std::uint32_t color = 0;
        int number = 0;
        std::string line;
    };
    static Badge badgeFor(int sex, int nowJudgeNo, int menForgive, int womenForgive);

    TohyoPanel(Main& main, const std::shared_ptr<rt::Clip>& dialogMC);
    ~TohyoPanel();

    // The constructor's chart preparation: the shares when statistics are held, the reload
    // button (registered with onReload) otherwise.
    void prepare(std::function<void()> onReload);
    // Fills the player's side for the verdict just seen.
    void setSex(int nowJudgeNo);
    // Asks for the statistics; the answer comes to getStatisticsCallback.
    void reload(std::function<void(bool)> callback);
    // True when the answer brought statistics.
    bool getStatisticsCallback(bool isSuccess, int nowJudgeNo);
    void _remove();

    // --- what tests read
    const std::shared_ptr<rt::Clip>& tohyo() const { return tohyoMC; }
    const std::shared_ptr<rt::Clip>& reloadBtn() const { return reloadBtnMC; }

private:
    void setStatistics(int nowJudgeNo);
    void shares(int& men, int& women) const;

    Main& main;
    std::shared_ptr<rt::Clip> tohyoMC, manChart, womanChart, youJudge, reloadMC, reloadBtnMC,
        judgeMC;
    std::shared_ptr<rt::TextField> anotherJudgeText, youJudgeText;
    std::unique_ptr<PieChart> manChartPie, womanChartPie;
    bool reloadRegistered = false;
};

}  // namespace zemdo
