#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TElementoGPS;
struct TCallbackLumor;

namespace enginelib {

// What the library did, kept for tests and demos (pages never read it): the calls
// the program made in order, log lines, and every request with its answers.
class Recorder {
public:
    // The End operations' requests, then those answered otherwise: a slow process
    // by its callback (modal) or its close; a login by the library's command 9099.
    enum RequestKind {
        ReqMessageBox, ReqProperties, ReqLists, ReqFileOpen, ReqInputText, ReqAskRadio, ReqAskGeoCode,
        ReqProgress, ReqLogin, KindCount
    };
    struct Request {
        int id = 0;
        RequestKind kind = ReqMessageBox;
        TElementoGPS* element = nullptr;
        TCallbackLumor* callback = nullptr;
        int answers = 0;  // final answers given, by the callback's result or an End call
        int code = 0;     // the first final answer
        int origin = 0;   // the command that raised it (554, 9005 ...), 0 for none
        std::string text; // the first final answer's text
    };

    static const char* KindName(RequestKind kind);

    void Call(const std::string& what) { calls.push_back(what); }
    void LogLine(const std::string& line) { log.push_back(line); }
    // A callback the library raised, with what it was given and answered.
    void Raised(const std::string& what) { raised.push_back(what); }
    // Native messages posted to the program's window (from any thread).
    struct PostedMessage {
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    void Posted(unsigned message, uintptr_t wParam, intptr_t lParam)
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back({message, wParam, lParam});
    }
    std::vector<PostedMessage> TakePosted()
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        std::vector<PostedMessage> out;
        out.swap(posted_);
        return out;
    }

    // A request raised through a callback; its id.
    int Open(RequestKind kind, TElementoGPS* element, TCallbackLumor* callback, int origin = 0);
    // The oldest unanswered request of the kind (of that element when given), or null.
    Request* Pending(RequestKind kind, TElementoGPS* element, bool anyElement);
    // The newest answered request of the kind (of that element when given), or null.
    Request* Answered(RequestKind kind, TElementoGPS* element, bool anyElement);
    Request* Find(int id);

    // An End call: completes the oldest pending request of its kind, or is kept as
    // "late" (its request was answered already) or "unsolicited" (none was made).
    // Answers the request it completed, or null.
    Request* End(RequestKind kind, TElementoGPS* element, bool anyElement, int code, const std::string& text);

    // An answer given otherwise than by an End call (a record written back, a
    // process closed): completes request id, or is kept as late when it was
    // answered already. line names the answer in endAnswers.
    Request* Answer(int id, int code, const std::string& text, const std::string& line);

    bool ExpectOneAnswer(int id) const;
    std::vector<int> Unanswered() const;

    std::vector<std::string> calls;
    std::vector<std::string> log;
    std::vector<std::string> endAnswers;  // "<End name> <code>[ <text>]: answer|late|unsolicited"
    // "<callback> <what it was given> -> <its answer>", in order (the repaint
    // request of every fix is left out).
    std::vector<std::string> raised;
    std::vector<Request> requests;

private:
    // The request's first final answer.
    Request* Complete(Request& r, int code, const std::string& text, const std::string& line);
    int nextId_ = 1;
    std::mutex postedMutex_;
    std::vector<PostedMessage> posted_;
};

} // namespace enginelib
