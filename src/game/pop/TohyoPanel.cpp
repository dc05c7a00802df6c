/*
 * Turns the vote counts of the selected stage into percentages, charts and a badge for the player.
 * prepare either fills the charts at once or offers the reload button; a press runs the owner's
 * handler, which calls reload and passes the answer on to getStatisticsCallback. Forgive shares
 * are the base for everything shown, and guilty shares are derived as 100 minus them. The verdict
 * is not kept here, so the owner passes it with each call that needs it.
 */
#include "game/pop/TohyoPanel.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/lib/PieChart.h"
#include "runtime/core/Log.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

void setNumber(rt::Clip& chart, const char* name, int value) {
    chart.child<rt::TextField>(name)->setText(std::to_string(value));
}

// Starts from the field's own format so that only the colour changes, and sets it both as the
// default and on the present text.
void setColor(rt::TextField& field, std::uint32_t color) {
    auto format = field.getTextFormat();
    format.color = color;
    field.setDefaultTextFormat(format);
    field.setTextFormat(format);
}

}  // namespace

// The number is the share of the player's own sex that gave the same verdict; the line gives the
// share of the other sex that gave the opposite one. With menForgive 30 and womenForgive 60, a man
// who chose guilty gets frame 2, number 70 and a line with 60%; a woman who chose forgive gets
// frame 3, number 60 and a line with 70%.
TohyoPanel::Badge TohyoPanel::badgeFor(int sex, int nowJudgeNo, int menForgive, int womenForgive) {
    const bool forgive = nowJudgeNo == Tables::JUDGE_YURUSU;
    const std::string pc = "%!";
    if (sex == Pro::SEX_MAN) {
        if (forgive)
            return {1, 0xCCF5FF, menForgive,
                    "なんと有罪を選んだ女性は" + std::to_string(100 - womenForgive) + pc};
        return {2, 0x29AAE1, 100 - menForgive,
                "なんと無罪を選んだ女性は" + std::to_string(womenForgive) + pc};
    }
    if (sex == Pro::SEX_WOMAN) {
        if (forgive)
            return {3, 0xFFC4D8, womenForgive,
                    "なんと有罪を選んだ男性は" + std::to_string(100 - menForgive) + pc};
        return {4, 0xE93B65, 100 - womenForgive,
                "なんと無罪を選んだ男性は" + std::to_string(menForgive) + pc};
    }
    return {};
}

TohyoPanel::TohyoPanel(Main& m, const std::shared_ptr<rt::Clip>& dialogMC) : main(m) {
    tohyoMC = dialogMC->child("_tohyo");
    manChart = tohyoMC->child("_manChart");
    womanChart = tohyoMC->child("_womanChart");
    youJudge = tohyoMC->child("_youJudge");
    youJudgeText = youJudge->child<rt::TextField>("_text");
    anotherJudgeText = tohyoMC->child<rt::TextField>("_anotherJudgeText");
    reloadMC = dialogMC->child("_reload");
    reloadBtnMC = reloadMC->child("_reloadBtn");
    judgeMC = dialogMC->child("_judgeMC");
    manChartPie = std::make_unique<PieChart>(140, manChart->child("_batsuChartMC"));
    womanChartPie = std::make_unique<PieChart>(140, womanChart->child("_batsuChartMC"));
    reloadBtnMC->setVisible(false);
}

TohyoPanel::~TohyoPanel() = default;

// Both results are forgive percentages, worked out from the forgive and guilty figures of each
// sex. The stage is read from Pro on each call, so the result follows the current selection.
void TohyoPanel::shares(int& men, int& women) const {
    men = women = 0;
    Pro& pro = *main.pro;
    const int stage = pro.getStageSelectNo();
    auto share = [&](int sex) {
        return Pro::getYurusuPer(pro.getStatisticsData(sex, Tables::JUDGE_YURUSU, stage),
                                 pro.getStatisticsData(sex, Tables::JUDGE_BATSU, stage));
    };
    men = share(Pro::SEX_MAN);
    women = share(Pro::SEX_WOMAN);
}

void TohyoPanel::setStatistics(int nowJudgeNo) {
    int men = 0, women = 0;
    shares(men, women);
    setNumber(*manChart, "_yurusuNumText", men);
    // The complement keeps each pair at 100: a forgive share of 35 shows as 35 and 65, and the pie
    // gets 65.
    setNumber(*manChart, "_batsuNumText", 100 - men);
    setNumber(*womanChart, "_yurusuNumText", women);
    setNumber(*womanChart, "_batsuNumText", 100 - women);
    manChartPie->setPer(100 - men);
    womanChartPie->setPer(100 - women);
    setSex(nowJudgeNo);
}

void TohyoPanel::setSex(int nowJudgeNo) {
    // Everything is hidden first, so the early returns below leave no badge or marker from an
    // earlier verdict or sex.
    youJudge->setVisible(false);
    anotherJudgeText->setVisible(false);
    manChart->child("_youJudge")->setVisible(false);
    womanChart->child("_youJudge")->setVisible(false);
    Pro& pro = *main.pro;
    // Verdict 0 means none is known yet; prepare passes it to fill the charts without a badge.
    if (!pro.isGetStatisticsData() || nowJudgeNo == 0) return;
    int men = 0, women = 0;
    shares(men, women);
    const int sex = pro.getSexState();
    const Badge badge = badgeFor(sex, nowJudgeNo, men, women);
    if (badge.frame == 0) return;
    youJudge->gotoAndStop(badge.frame);
    youJudge->setVisible(true);
    youJudgeText->setText(std::to_string(badge.number));
    setColor(*youJudgeText, badge.color);
    anotherJudgeText->setText(badge.line);
    anotherJudgeText->setVisible(true);
    // The frame check above has left just man or woman, so anything but man here is a woman.
    auto marker = (sex == Pro::SEX_MAN ? manChart : womanChart)->child("_youJudge");
    marker->setVisible(true);
    marker->child("_icon")->gotoAndStop(nowJudgeNo);
}

void TohyoPanel::prepare(std::function<void()> onReload) {
    if (main.pro->isGetStatisticsData()) {
        reloadMC->setVisible(false);
        // The owner calls setSex later, once it knows the verdict, to add the badge.
        setStatistics(0);
        return;
    }
    // Without statistics there is nothing to chart, so the shares stay hidden until an answer
    // succeeds.
    tohyoMC->setVisible(false);
    tohyoMC->gotoAndStop(1);
    reloadBtnMC->setVisible(true);
    main.buttonManager->addEventListenerDownUp(
        reloadBtnMC, [f = std::move(onReload)](rt::PointerEvent&) { f(); }, 0.9);
    // Tells _remove that there is a listener to take off; when statistics were held from the
    // start, none was added.
    reloadRegistered = true;
}

void TohyoPanel::reload(std::function<void(bool)> callback) {
    rt::trace("TohyoPop reload");
    // Waiting look first: a refused request answers inside the call and brings the button back.
    reloadBtnMC->setVisible(false);
    tohyoMC->gotoAndStop(2);
    main.pro->getStatistics(std::move(callback));
}

bool TohyoPanel::getStatisticsCallback(bool isSuccess, int nowJudgeNo) {
    rt::trace(std::string("TohyoPop statistics ") + (isSuccess ? "true" : "false"));
    if (isSuccess) {
        reloadBtnMC->setVisible(false);
        reloadMC->setVisible(false);
        tohyoMC->setVisible(true);
        // Also fills the badge, since the verdict may already be known when the answer arrives.
        setStatistics(nowJudgeNo);
        return true;
    }
    // After a failure the button returns with its listener still in place, so the player can try
    // again.
    reloadBtnMC->setVisible(true);
    tohyoMC->gotoAndStop(1);
    return false;
}

void TohyoPanel::_remove() {
    if (reloadRegistered && reloadBtnMC) main.buttonManager->removeEventListenerAll(reloadBtnMC);
    manChartPie.reset();
    womanChartPie.reset();
}

}  // namespace zemdo
