#pragma once
// What the own-ad page loaders share: the page URL built once, a fresh cache key per load, the
// title test of a finished page, and the navigation rule that sends links tapped on the loaded
// page to the system browser.
//
// Sections: owner · loader

#include <memory>
#include <string>

#include "game/system/Ad/NativeWebViewPackage.h"

namespace zemdo {

// The overlay a loader answers.
class IFOwnAdOverlay {
public:
    virtual ~IFOwnAdOverlay() = default;
    virtual void _complete() = 0;
    virtual void _error() = 0;
};

class OwnAdLoader {
public:
    virtual ~OwnAdLoader();
    OwnAdLoader(const OwnAdLoader&) = delete;
    OwnAdLoader& operator=(const OwnAdLoader&) = delete;

    // An empty title, or one holding "404", "Not" or "ページが" anywhere, is an error page.
    static bool passesTitleTest(const std::string& title);
    // The page URL: https, the host, the path and the fields in order, values as they are.
    static std::string pageUrl(const std::string& host, const std::string& path,
                               const std::vector<std::pair<std::string, std::string>>& query);
    // The runtime version of the descriptor as an integer, 0 when unreadable.
    static int runtimeVersion();

    void _createWebView();
    void _deleteWebView();
    virtual void _start() = 0;
    virtual void _stop() = 0;
    virtual void _chudan() = 0;
    void _onActive();

    NativeWebViewPackage* webView() const { return view.get(); }
    std::string adUrl;
    std::string adUrl_ram;
    int ngFlg = 99;
    int compFlg = 0;
    int startFlg = 0;
    int setFlg = 0;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    std::string lang = "ja";

protected:
    OwnAdLoader(IFOwnAdOverlay* owner, std::string_view kind, int parkY);
    void newCacheKey();
    void place();
    void park(double y);
    // Loads adUrl_ram; a refusal at once is answered like a failed load.
    void loadPage();
    virtual void onComplete();
    void onError();
    void onChanging(NativeWebViewPackage::Event& e);

    IFOwnAdOverlay* overlay;  // owns this loader
    std::string kind_;
    int parkY_;
    std::unique_ptr<NativeWebViewPackage> view;
    int completeId = 0, errorId = 0, changingId = 0;
};

}  // namespace zemdo
