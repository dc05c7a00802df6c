#pragma once
// The data-transfer dialog: one object for the run, shown and closed through static calls, over
// the art clip DataIkouPopMc. On the old device it sends the store and shows the issued save key
// and id with a cancel button; on the new device it takes a key and an id and imports the data.
//
// Sections: showing · taps · results
//
// Taps go through the click registry set with setClickRegistry (each handler is also a public
// method). The store is the run's MySqlLite; the container and display size come from the
// store's host (the application object).

#include <functional>
#include <memory>
#include <string>

#include "game/tamblet/core/BaseClass.h"
#include "game/tamblet/core/IFDisposable.h"

namespace rt {
class Clip;
}

namespace zemdo {

class BaseSharedObject;
class DataIkouPopClip;
class MyClickManager;

class DataIkouPop : public BaseClass,
                    public IFDisposable,
                    public std::enable_shared_from_this<DataIkouPop> {
public:
    // --- showing
    static void show();
    static void close();
    static bool isShown();
    // The dialog of the run, or null before the first show().
    static std::shared_ptr<DataIkouPop> instance();
    // The registry the thirteen taps are registered with while the dialog is shown.
    static void setClickRegistry(std::weak_ptr<MyClickManager> registry);
    // The application's art clip of the dialog, made with the dialog at the first show().
    static void setClipMaker(std::function<std::shared_ptr<DataIkouPopClip>()> make);
    // Forgets the single dialog: the next show() makes a new one.
    void dispose() override;

    DataIkouPop();
    ~DataIkouPop() override;

    const std::shared_ptr<DataIkouPopClip>& clip() const { return popMc; }
    bool shown() const { return showFlg; }

    // --- taps
    void tapClose();
    void tapOkuru();
    void tapTorikomu();
    void tapSend();
    void tapCancel();
    void tapCopy();
    void tapCopy2();
    void tapPaste();
    void tapPaste2();
    void tapJusin();
    void tapContact();

    // --- results
    void send_res(int ok_flg, const std::string& savekey, const std::string& rand_id);
    void cancel_res(int ok_flg);
    void receive_res(int ok_flg);

private:
    void doShow();
    void doClose();
    void registerTaps();
    void hidePanels();
    void centre(const std::shared_ptr<rt::Clip>& panel) const;
    void showSent(const std::string& savekey, const std::string& rand_id);
    std::shared_ptr<BaseSharedObject> store() const;
    std::string stored(const char* key) const;

    std::shared_ptr<DataIkouPopClip> popMc;
    bool showFlg = false;
};

}  // namespace zemdo
