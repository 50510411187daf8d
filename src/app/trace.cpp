/*
 * Writes a run as one JSON object per line: where the runner and the camera are, and what was
 * raised, reported or stored since the line before. Channel taps and service wrappers append
 * finished JSON text to shared buffers as things happen; WriteLine joins the buffers into a line
 * and empties them. The calls go in the order Open, Tap, Attach, AfterLoad, EndStep after each
 * step, then Finish while the engine still exists. Without a path, Open makes no Trace and the
 * later calls do nothing.
 */
#include "app/trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/launch.h"
#include "app/run_summary.h"
#include "channels/listeners.h"
#include "platform/number_text.h"
#include "platform/render/render.h"
#include "runner/player_controller.h"

namespace gobble::app {

namespace {

void AppendString(std::string& s, const std::string& text) {
    s += '"';
    // Read as unsigned so that bytes from 0x80 up do not turn negative and pass for control
    // characters; they are copied as they are, which keeps UTF-8 text whole.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                s += "\\\"";
                break;
            case '\\':
                s += "\\\\";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\t':
                s += "\\t";
                break;
            case '\r':
                s += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    s += buf;
                } else {
                    s += char(c);
                }
        }
    }
    s += '"';
}

// JSON has no infinities or NaN.
void AppendNumber(std::string& s, float v) {
    if (!std::isfinite(v)) {
        s += "null";
        return;
    }
    char buf[32];
    s.append(buf, WriteShortestFloat(buf, v));
}

void AppendNumber(std::string& s, long long v) {
    // The longest value, the lowest long long, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

void AppendVec(std::string& s, const float* v, int n) {
    s += '[';
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        AppendNumber(s, v[i]);
    }
    s += ']';
}

// A missing object is written as null without quotes, which keeps it apart from an object whose
// name is empty or "null".
void AppendName(std::string& s, const SceneObject* o) {
    if (o)
        AppendString(s, o->name());
    else
        s += "null";
}

// A channel's payload as JSON: numbers, texts, vectors as arrays, scene objects (and
// transforms) by their object's name, sprites by their asset name.
void AppendPayload(std::string& s, const Void&) {
    s += "null";
}
void AppendPayload(std::string& s, bool v) {
    s += v ? "true" : "false";
}
void AppendPayload(std::string& s, int v) {
    // The cast picks an overload: an int converts equally well to float and to long long, and the
    // call would be ambiguous without it.
    AppendNumber(s, (long long)v);
}
void AppendPayload(std::string& s, float v) {
    AppendNumber(s, v);
}
void AppendPayload(std::string& s, const std::string& v) {
    AppendString(s, v);
}
// Without this overload a C string would convert to bool before std::string and be written as
// true.
void AppendPayload(std::string& s, const char* v) {
    AppendString(s, v);
}
void AppendPayload(std::string& s, const Vec2& v) {
    const float xy[2] = {v.x, v.y};
    AppendVec(s, xy, 2);
}
void AppendPayload(std::string& s, const Vec3& v) {
    const float xyz[3] = {v.x, v.y, v.z};
    AppendVec(s, xyz, 3);
}
void AppendPayload(std::string& s, Transform* v) {
    AppendName(s, v ? &v->object() : nullptr);
}
void AppendPayload(std::string& s, SceneObject* v) {
    AppendName(s, v);
}
void AppendPayload(std::string& s, const Sprite* v) {
    if (v)
        AppendString(s, v->name());
    else
        s += "null";
}
void AppendPayload(std::string& s, const std::vector<SceneObject*>& v) {
    s += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        AppendName(s, v[i]);
    }
    s += ']';
}
void AppendPayload(std::string& s, const std::vector<std::string>& v) {
    s += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        AppendString(s, v[i]);
    }
    s += ']';
}
// Values of kinds JSON cannot hold are written as null.
void AppendPayload(std::string& s, const Dictionary& v) {
    std::map<std::string, const std::any*> sorted;  // a stable order for a stable trace
    // Only pointers to the values are kept, so the sorted map is good no longer than v.
    for (const auto& [key, value] : v) sorted[key] = &value;
    s += '{';
    bool first = true;
    for (const auto& [key, value] : sorted) {
        if (!first) s += ',';
        first = false;
        AppendString(s, key);
        s += ':';
        // any_cast on a pointer gives null unless the stored type is exactly the one asked for, so
        // the types are tried one by one, and a long, for one, matches none of them.
        if (auto* i = std::any_cast<int>(value))
            AppendPayload(s, *i);
        else if (auto* f = std::any_cast<float>(value))
            AppendPayload(s, *f);
        else if (auto* d = std::any_cast<double>(value))
            AppendPayload(s, float(*d));
        else if (auto* b = std::any_cast<bool>(value))
            AppendPayload(s, *b);
        else if (auto* t = std::any_cast<std::string>(value))
            AppendPayload(s, *t);
        else if (auto* c = std::any_cast<const char*>(value))
            AppendPayload(s, std::string(*c));
        else if (auto* o = std::any_cast<SceneObject*>(value))
            AppendPayload(s, *o);
        else
            s += "null";
    }
    s += '}';
}

void Separate(std::string& array) {
    if (!array.empty()) array += ',';
}

// Writes one JSON object key by key, and closes it when the statement that made it ends:
//   Record(s).Add("design", name).Add("value", value);
// Keys are the trace's own names, written as they are; values as AppendPayload writes them.
class Record {
  public:
    explicit Record(std::string& s) : s_(s) { s_ += '{'; }
    // A copy would write the closing brace a second time.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record() { s_ += '}'; }

    template <class V>
    Record& Add(const char* key, const V& value) {
        // The comma goes before each key but the first, so no trailing comma is left to remove.
        s_ += first_ ? "\"" : ",\"";
        first_ = false;
        s_ += key;
        s_ += "\":";
        AppendPayload(s_, value);
        return *this;
    }

  private:
    std::string& s_;
    bool first_ = true;
};

// A record added to a list of records (the text between a JSON array's brackets).
Record ListRecord(std::string& list) {
    Separate(list);
    // Handed to the caller without a copy, so the object stays open for the caller's Add calls and
    // closes at the end of that statement.
    return Record(list);
}

}  // namespace

// One channel's subscription: the text that opens each of its raise records, and how to leave.
struct Trace::Tap {
    Trace* trace = nullptr;
    Asset* channel = nullptr;
    std::string opening;  // {"channel":"NAME","kind":"KIND","payload":
    void (*detach)(Tap&) = nullptr;

    template <class T>
    static void OnRaise(void* self, const T& value) {
        // The channel passes back the address given on subscribing, so a Tap has to stay where it
        // is until it is detached.
        Tap& tap = *static_cast<Tap*>(self);
        std::string& s = tap.trace->raises_;
        Separate(s);
        // The fixed part was built once on subscribing; a raise adds only the payload and the
        // brace, as in {"channel":"NAME","kind":"IntEvent","payload":3}.
        s += tap.opening;
        AppendPayload(s, value);
        s += '}';
    }

    // Subscribes `tap` to `asset` if it is a channel of kind E.
    template <class E>
    static bool Subscribe(Tap& tap, Asset& asset, const char* kind) {
        // Gives null when the asset is not an E, which lets the caller try one kind after another
        // on the same tap.
        auto* channel = dynamic_cast<E*>(&asset);
        if (!channel) return false;
        using T = typename E::Payload;
        tap.channel = channel;
        tap.opening = "{\"channel\":";
        AppendString(tap.opening, asset.name());
        tap.opening += ",\"kind\":\"";
        tap.opening += kind;
        tap.opening += "\",\"payload\":";
        channel->AddListener(typename E::Callback{&tap, &OnRaise<T>});
        // The lambda captures nothing and so fits a plain function pointer, yet it remembers E. It
        // builds the same pair of tap and function that was added, so that the channel can find
        // the listener to remove.
        tap.detach = [](Tap& t) {
            static_cast<E*>(t.channel)->RemoveListener(typename E::Callback{&t, &OnRaise<T>});
        };
        return true;
    }
};

// Stand-ins for the services: each passes every call on and notes what was written.
struct Trace::ServiceTaps {
    struct Prefs : PreferenceStore {
        Trace& trace;
        PreferenceStore& inner;
        Prefs(Trace& t, PreferenceStore& i) : trace(t), inner(i) {}
        // Reads are passed on without a note; only writes go into the trace.
        int GetInt(const std::string& key, int d) override { return inner.GetInt(key, d); }
        std::string GetString(const std::string& key, const std::string& d) override {
            return inner.GetString(key, d);
        }
        bool HasKey(const std::string& key) override { return inner.HasKey(key); }
        void Save() override { inner.Save(); }
        void Flush() override { inner.Flush(); }
        void FlushBeforeExit() override { inner.FlushBeforeExit(); }
        void SetInt(const std::string& key, int value) override {
            // The store is written first, so a write that throws leaves no record.
            inner.SetInt(key, value);
            Note(key, value);
        }
        void SetString(const std::string& key, const std::string& value) override {
            inner.SetString(key, value);
            Note(key, value);
        }
        template <class V>
        void Note(const std::string& key, const V& value) {
            // The type of the value decides its form: an int goes in as a number, a string in
            // quotes.
            ListRecord(trace.prefs_).Add("key", key).Add("value", value);
        }
    };
    struct Analytics : AnalyticsReporter {
        Trace& trace;
        AnalyticsReporter& inner;
        Analytics(Trace& t, AnalyticsReporter& i) : trace(t), inner(i) {}
        void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                              int score) override {
            inner.ProgressionEvent(status, progression, score);
            ListRecord(trace.analytics_)
                .Add("progression", ToString(status))
                .Add("name", progression)
                .Add("score", score);
        }
        void DesignEvent(const std::string& name, float value) override {
            inner.DesignEvent(name, value);
            ListRecord(trace.analytics_).Add("design", name).Add("value", value);
        }
    };
    struct Pops : Haptics {
        Trace& trace;
        Haptics& inner;
        Pops(Trace& t, Haptics& i) : trace(t), inner(i) {}
        void Init() override { inner.Init(); }
        void Pop() override {
            inner.Pop();
            // A pop carries no data, so a count per line is enough.
            ++trace.hapticPops_;
        }
    };
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Pops> haptics;
};

Trace::Trace(std::FILE* out) : out_(out) {
    line_.reserve(4096);
    raises_.reserve(2048);
}

// Defined here, where Tap and ServiceTaps are complete types, as destroying them requires.
Trace::~Trace() = default;

void Trace::WrapServices(gobble::Services& s) {
    services_ = std::make_unique<ServiceTaps>();
    // A service that is not there stays null and gets no wrapper.
    if (s.prefs) {
        // The wrapper takes hold of the real store before the next line puts the wrapper in its
        // place. The Trace owns the wrapper, so it has to outlive whatever uses these services.
        services_->prefs = std::make_unique<ServiceTaps::Prefs>(*this, *s.prefs);
        s.prefs = services_->prefs.get();
    }
    if (s.analytics) {
        services_->analytics = std::make_unique<ServiceTaps::Analytics>(*this, *s.analytics);
        s.analytics = services_->analytics.get();
    }
    if (s.haptics) {
        services_->haptics = std::make_unique<ServiceTaps::Pops>(*this, *s.haptics);
        s.haptics = services_->haptics.get();
    }
}

void Trace::Attach(Engine& engine) {
    engine_ = &engine;
    sceneAtStart_ = engine.activeSceneIndex();
    // Taps only the channels that the assets hold at this moment; one added later would not be
    // traced.
    for (const auto& [name, asset] : engine.assets().all()) {
        // On the heap because the channel is given its address; moving the pointer into taps_
        // leaves the tap itself in place.
        auto tap = std::make_unique<Tap>();
        tap->trace = this;
#define GOBBLE_TRACE_KIND(Name) Tap::Subscribe<Name##Event>(*tap, *asset, #Name "Event") ||
        // The chain stops at the first kind that fits, so an asset gets at most one subscription.
        // An asset that is no channel runs through to the closing false, and its tap is dropped.
        bool subscribed = GOBBLE_TRACE_KIND(Void) GOBBLE_TRACE_KIND(Bool) GOBBLE_TRACE_KIND(Int)
            GOBBLE_TRACE_KIND(Float) GOBBLE_TRACE_KIND(String) GOBBLE_TRACE_KIND(Vector2)
                GOBBLE_TRACE_KIND(Vector3) GOBBLE_TRACE_KIND(Transform) GOBBLE_TRACE_KIND(Sprite)
                    GOBBLE_TRACE_KIND(SceneObject) GOBBLE_TRACE_KIND(SceneObjectList)
                        GOBBLE_TRACE_KIND(StringList) GOBBLE_TRACE_KIND(Dictionary) false;
#undef GOBBLE_TRACE_KIND
        if (subscribed) taps_.push_back(std::move(tap));
    }
}

void Trace::Detach() {
    // Each tap leaves its channel before the list is cleared; otherwise a later raise would reach
    // a destroyed tap.
    for (auto& tap : taps_) tap->detach(*tap);
    taps_.clear();
}

void Trace::FindRunnerAndCamera() {
    // Looked up again after a scene load, or when the one found has gone or been switched off.
    if (engine_->sceneLoadCount() == seenSceneLoads_ && runner_ && camera_ && camera_->enabled() &&
        camera_->object().activeInHierarchy())
        return;
    // When only the camera was lost, the runner already found is kept and not searched for again.
    if (engine_->sceneLoadCount() != seenSceneLoads_ || !runner_)
        runner_ = FindInScene<PlayerController>(*engine_);
    camera_ = const_cast<Camera*>(FindActiveCamera(*engine_));
    // Noted even if the search found nothing; the empty references make the next line look again.
    seenSceneLoads_ = engine_->sceneLoadCount();
}

void Trace::EndFrame() {
    WriteLine(nullptr);
}

void Trace::FlushOutside(const char* where) {
    // Done even when no line is written, so that the first frame after a load is put down to the
    // loaded scene.
    if (engine_) sceneAtStart_ = engine_->activeSceneIndex();
    // A line outside the frames is written only if something happened, while EndFrame writes one
    // for each frame.
    if (raises_.empty() && analytics_.empty() && prefs_.empty() && hapticPops_ == 0) return;
    WriteLine(where);
}

void Trace::WriteLine(const char* outside) {
    if (!engine_) return;
    std::string& s = line_;
    s.clear();
    s += "{\"frame\":";
    AppendNumber(s, (long long)engine_->frameCount());
    if (outside) {
        s += ",\"at\":\"";
        s += outside;
        s += '"';
    }
    s += ",\"time\":";
    AppendNumber(s, float(engine_->time()));
    // A frame's raises belong to the scene it began in; one loaded at its end shows from the
    // next line on.
    s += ",\"scene\":";
    AppendNumber(s, (long long)(outside ? engine_->activeSceneIndex() : sceneAtStart_));
    // A frame that begins in scene 1 and loads scene 2 is written with 1, and the next one with 2.
    sceneAtStart_ = engine_->activeSceneIndex();
    FindRunnerAndCamera();
    PlayerController* runner = runner_.get();
    s += ",\"runner\":";
    if (runner && runner->playerMain)
        AppendPayload(s, runner->playerMain->transform().position());
    else
        s += "null";
    s += ",\"stackHeight\":";
    if (runner)
        AppendPayload(s, runner->stackHeight);
    else
        s += "null";
    s += ",\"camera\":";
    if (const Camera* camera = camera_.get()) {
        const Transform& t = camera->object().transform();
        // The Record is a temporary, so its brace is written at the end of this statement, before
        // the raises follow.
        Record(s).Add("position", t.position()).Add("rotation", math::ToEuler(t.rotation()));
    } else {
        s += "null";
    }
    s += ",\"raises\":[";
    s += raises_;
    s += ']';
    // The keys from here on appear only in lines that have something to tell, whereas "raises" is
    // present even when empty.
    if (hapticPops_) {
        s += ",\"haptics\":";
        AppendPayload(s, hapticPops_);
    }
    if (!analytics_.empty()) {
        s += ",\"analytics\":[";
        s += analytics_;
        s += ']';
    }
    if (!prefs_.empty()) {
        s += ",\"prefs\":[";
        s += prefs_;
        s += ']';
    }
    s += "}\n";
    // Emptied only after being copied into the line. What arrives between two lines is therefore
    // kept for the later one and appears once.
    raises_.clear();
    analytics_.clear();
    prefs_.clear();
    hapticPops_ = 0;
    // A failed write does not stop the run; it is remembered and reported by Finish.
    if (std::fwrite(s.data(), 1, s.size(), out_) != s.size()) failed_ = true;
    ++lines_;
}

bool TraceFile::Open(const std::optional<std::string>& path) {
    if (!path) return true;
    path_ = *path;
    // Mode "w" empties a file that is already there.
    file_.reset(std::fopen(path_.c_str(), "w"));
    if (!file_) {
        std::fprintf(stderr, "gobble: cannot write the trace %s: %s\n", path_.c_str(),
                     std::strerror(errno));
        return false;
    }
    trace_ = std::make_unique<Trace>(file_.get());
    return true;
}

void TraceFile::Tap(Launch& launch) {
    // The function keeps this, so the TraceFile has to stay in place until launch has made its
    // services and called it.
    if (trace_) launch.SetServiceTap([this](Services& s) { trace_->WrapServices(s); });
}

void TraceFile::Attach(Engine& engine) {
    if (trace_) trace_->Attach(engine);
}

void TraceFile::AfterLoad() {
    // What happened while the scene loaded, before the first frame, gets a line of its own marked
    // "load".
    if (trace_) trace_->FlushOutside("load");
}

void TraceFile::EndStep() {
    if (trace_) trace_->EndFrame();
}

bool TraceFile::Finish() {
    if (!trace_) return true;
    // Flushed before detaching so that raises made during the quit get a last line; this reads the
    // engine's scene and clock.
    trace_->FlushOutside("quit");
    trace_->Detach();
    // Output is buffered, so a full disk may show only at this flush even though each earlier
    // write seemed to succeed.
    if (trace_->failed() || std::fflush(file_.get()) != 0) {
        std::fprintf(stderr, "gobble: could not write the trace %s\n", path_.c_str());
        return false;
    }
    return true;
}

}  // namespace gobble::app
