/*
 * Carries one status report as a value: a type string that selects the listener, plus texts that
 * are fixed at construction and read through const getters. The type names are listed both singly
 * and as an array for code that walks through them.
 */
#pragma once
// A status event of the mediation plug-in: its type and seven text fields (empty when not
// reported). Delivered to the listeners of its type; it cannot be cancelled.

#include <string>
#include <string_view>

namespace zemdo {

class MaxEvent {
public:
    static constexpr std::string_view DID_INITIALIZE_SDK = "didInitializeSdk";
    static constexpr std::string_view DID_LOAD = "didLoad";
    static constexpr std::string_view DID_FAIL_TO_LOAD = "didFailToLoad";
    static constexpr std::string_view DID_DISPLAY = "didDisplay";
    static constexpr std::string_view DID_CLICK = "didClick";
    static constexpr std::string_view DID_HIDE = "didHide";
    static constexpr std::string_view DID_FAIL_TO_DISPLAY = "didFailToDisplay";
    static constexpr std::string_view DID_REWARD_USER = "didRewardUser";
    static constexpr std::string_view DID_AD_EXPANDED = "didAdExpanded";
    static constexpr std::string_view DID_AD_COLLAPSED = "didAdCollapsed";
    // A new type name has to be added here as well as above, because the array is written out by
    // hand.
    static constexpr std::string_view TYPES[] = {
        DID_INITIALIZE_SDK, DID_LOAD,        DID_FAIL_TO_LOAD,    DID_DISPLAY,
        DID_CLICK,          DID_HIDE,        DID_FAIL_TO_DISPLAY, DID_REWARD_USER,
        DID_AD_EXPANDED,    DID_AD_COLLAPSED};

    // Every parameter is a string, so swapped arguments still compile and the order must be kept
    // by hand; the parser of status texts passes its fields in exactly this order. The type is
    // stored as given and is not checked against TYPES.
    MaxEvent(std::string type, std::string adUnitID, std::string adNetworkName,
             std::string placement, std::string creativeId, std::string dspName,
             std::string errorCode = "", std::string errorMessage = "")
        : type_(std::move(type)),
          adUnitID_(std::move(adUnitID)),
          adNetworkName_(std::move(adNetworkName)),
          placement_(std::move(placement)),
          creativeId_(std::move(creativeId)),
          dspName_(std::move(dspName)),
          errorCode_(std::move(errorCode)),
          errorMessage_(std::move(errorMessage)) {}

    const std::string& type() const { return type_; }
    const std::string& adUnitID() const { return adUnitID_; }
    const std::string& adNetworkName() const { return adNetworkName_; }
    const std::string& placement() const { return placement_; }
    const std::string& creativeId() const { return creativeId_; }
    const std::string& dspName() const { return dspName_; }
    const std::string& errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }

    // Compares all eight texts, so two didLoad events for different placements are unequal.
    bool operator==(const MaxEvent&) const = default;

private:
    std::string type_;
    std::string adUnitID_;
    std::string adNetworkName_;
    std::string placement_;
    std::string creativeId_;
    std::string dspName_;
    std::string errorCode_;
    std::string errorMessage_;
};

}  // namespace zemdo
