#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TPDAUIEngineElementTextBox;

// The address search ("pageMenuAddress"): a city, then a street of it, then a
// house number or instead a crossing street, each narrowed key by key by the
// library's geocoder, whose answer also says which keys may follow. "ok" acts
// on the place found by the page's purpose.
class TPageMenuAddress : public TPDAUIEngineElementPage {
public:
    // What "ok" does with the place found.
    enum DestinationPurpose {
        PurposeGoTo = 0,
        PurposeSetHome = 1,
        PurposeAnswerLibrary = 2,
        PurposeReturnPlace = 3,
        PurposeSelectOnMap = 5,
    };
    enum SearchStep { StepCity = 0, StepStreet = 1, StepNumber = 2, StepCrossing = 3 };
    // A house number never has more digits than this.
    static constexpr int kNumberDigits = 6;

    TPageMenuAddress(TOrbetaAppServices* app, const DString& title, int purpose);
    ~TPageMenuAddress() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnKeyPress(int character, unsigned char* handled, unsigned char* consumed, int extra) override;
    void OnKeyUp(int key, unsigned char* handled, int heldTime) override;
    void Detach() override;

    // One geocoder query for a key: one character, "<" for back, or empty.
    void Search(const DString& key);
    void FillResultList();
    void ShowRecents();
    // The filter being typed (the text box's text).
    DString Filter() const;

    TOrbetaAppServices* app;
    int purpose;
    int searchStep = StepCity;
    VectorP<TGeoCode> results{5, 5, true};
    TGeoCode place;
    DString title;
    DString lastCityFilter, lastStreetFilter;
    // Whether the library's pending request has been answered (purpose 2).
    bool answered = false;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblSubTitle = nullptr;
    TPDAUIEngineElementLabel* lblStreet = nullptr;
    TPDAUIEngineElement* boxStreet = nullptr;
    TPDAUIEngineElementLabel* lblValueTitle = nullptr;
    TPDAUIEngineElementTextBox* txtValue = nullptr;
    TPDAUIEngineElementLabel* lblValueDomain = nullptr;
    TPDAUIEngineElement* boxChooseIntersection = nullptr;
    TPDAUIEngineElementListBox* ltbResult = nullptr;
    TPDAUIEngineElementLabel* lblResultCount = nullptr;
    TPDAUIEngineElementKeyboardBox* kbdKeyboardBox = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElement* btnChooseCountry = nullptr;
    TPDAUIEngineElement* imgChooseCountry = nullptr;

private:
    void RefreshSearchType();
    void RowChosen();
    void Ok();
    void Cancel();
    void ChooseIntersection();
    void CountryChosen(TPDAUIEngineCommand& command);
    void SetFilter(const DString& text);
    void AllowKeys(const char* characters);
    void EnableBack();
    void EnableOk(bool on);
    bool HasSelectedRow() const;
    void ClearResults();
    // The hint over an empty result list (the skin's "lblEmpty"), but for the house number.
    void ShowHint();
    void Answer(int ok);
    void Repaint();
};
