/*
 * Keeps the requests that are opened and the answers that come back for them. Open gives each
 * request a rising id. End matches an answer by kind and element, Answer matches it by id, and
 * both hand a first answer to Complete. End records answers that find no request, and both record
 * answers that come after the first; these change nothing but the count.
 */
#include "enginelib/nav/Recorder.h"

#include "enginelib/nav/TLumorGPSTypes.h"

namespace enginelib {

const char* Recorder::KindName(RequestKind kind)
{
    static const char* const names[KindCount] = {"EndMessageBox", "EndProperties", "EndLists",
                                                 "EndFileOpen",   "EndInputText",  "EndAskRadio",
                                                 "EndAskGeoCode", "ProcesosLentos", "Login 9099"};
    // A kind outside the table gets a generic name rather than reading past it.
    return kind >= 0 && kind < KindCount ? names[kind] : "End?";
}

int Recorder::Open(RequestKind kind, TElementoGPS* element, TCallbackLumor* callback, int origin)
{
    Request r;
    r.origin = origin;
    r.id = nextId_++;
    r.kind = kind;
    r.element = element;
    r.callback = callback;
    requests.push_back(r);
    return r.id;
}

Recorder::Request* Recorder::Pending(RequestKind kind, TElementoGPS* element, bool anyElement)
{
    // Oldest first: requests keeps opening order, so the earliest unanswered match gets the
    // answer.
    for (Request& r : requests)
        if (r.kind == kind && r.answers == 0 && (anyElement || r.element == element))
            return &r;
    return nullptr;
}

Recorder::Request* Recorder::Answered(RequestKind kind, TElementoGPS* element, bool anyElement)
{
    // Searched newest first, so a late answer is counted on the most recent answered request.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->kind == kind && it->answers > 0 && (anyElement || it->element == element))
            return &*it;
    return nullptr;
}

Recorder::Request* Recorder::Find(int id)
{
    for (Request& r : requests)
        if (r.id == id)
            return &r;
    return nullptr;
}

Recorder::Request* Recorder::End(RequestKind kind, TElementoGPS* element, bool anyElement, int code,
                                 const std::string& text)
{
    std::string line = std::string(KindName(kind)) + " " + std::to_string(code);
    if (!text.empty())
        line += " " + text;
    if (Request* r = Pending(kind, element, anyElement))
        return Complete(*r, code, text, line);
    // A repeated answer changes nothing: the first one stands.
    if (Request* done = Answered(kind, element, anyElement)) {
        ++done->answers;
        endAnswers.push_back(line + ": late");
    } else {
        endAnswers.push_back(line + ": unsolicited");
    }
    // Only late and unsolicited lines go to log; Complete adds its line to endAnswers alone.
    log.push_back(endAnswers.back());
    return nullptr;
}

Recorder::Request* Recorder::Answer(int id, int code, const std::string& text, const std::string& line)
{
    Request* r = Find(id);
    if (!r)
        return nullptr;
    if (r->answers > 0) {
        ++r->answers;
        endAnswers.push_back(line + ": late");
        log.push_back(endAnswers.back());
        return nullptr;
    }
    return Complete(*r, code, text, line);
}

Recorder::Request* Recorder::Complete(Request& r, int code, const std::string& text, const std::string& line)
{
    // Setting answers to 1 marks the request done; later answers only increase it.
    r.answers = 1;
    r.code = code;
    r.text = text;
    // The callback, when there is one, receives the code as well.
    if (r.callback)
        r.callback->code = code;
    endAnswers.push_back(line + ": answer");
    return &r;
}

bool Recorder::ExpectOneAnswer(int id) const
{
    for (const Request& r : requests)
        if (r.id == id)
            return r.answers == 1;
    return false;
}

std::vector<int> Recorder::Unanswered() const
{
    std::vector<int> out;
    for (const Request& r : requests)
        if (r.answers == 0)
            out.push_back(r.id);
    return out;
}

} // namespace enginelib
