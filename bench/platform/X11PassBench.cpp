// One pass of the window search over 200 client windows on a private display with openbox:
// the backend's pipelined snapshot against a baseline in the same run that asks for each
// property with a round trip of its own.
#include "platform/x11/WindowMaker.h"
#include "platform/x11/WindowRecord.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11Text.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kWindows = 200;

// Collects a WindowRecord for each window EnumWindows offers, in the order offered; the callback
// returns true every time.
std::vector<WindowRecord> pipelinedPass(X11WindowSystem& ws) {
    std::vector<WindowRecord> out;
    ws.EnumWindows([&](WindowHandle w) {
        out.push_back(WindowRecord::read(ws, w));
        return true;
    });
    return out;
}

// The same facts, one request and one wait at a time.
class RoundTripBaseline {
public:
    // Connects to the named display, takes the first screen's root and interns the atoms once, so
    // pass() spends its round trips only on properties.
    explicit RoundTripBaseline(const std::string& display) {
        m_c = xcb_connect(display.c_str(), nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_atoms.intern(m_c);
    }
    ~RoundTripBaseline() { xcb_disconnect(m_c); }
    RoundTripBaseline(const RoundTripBaseline&) = delete;
    RoundTripBaseline& operator=(const RoundTripBaseline&) = delete;

    std::vector<WindowRecord> pass() {
        std::vector<WindowRecord> out;
        // The window manager counts as present only when the root's check property names a window
        // whose own check property names itself; otherwise the pass returns no windows.
        const uint32_t check = first(property(m_root, m_atoms._NET_SUPPORTING_WM_CHECK, 1));
        const bool managed =
            check != 0 && first(property(check, m_atoms._NET_SUPPORTING_WM_CHECK, 1)) == check;
        if (!managed)
            return out;
        // Up to 65,536 32-bit longs of window ids; the division by four drops a trailing partial
        // id.
        const QByteArray list = property(m_root, m_atoms._NET_CLIENT_LIST_STACKING, 1 << 16);
        std::vector<uint32_t> clients(static_cast<size_t>(list.size()) / 4);
        std::memcpy(clients.data(), list.constData(), clients.size() * 4);
        std::unordered_map<uint32_t, bool> visibleById;
        // The stacking list runs bottom to top, so walking it backwards yields the topmost window
        // first, the order the equality check against the pipelined pass requires.
        for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
            const uint32_t w = *it;
            WindowRecord f;
            f.hWnd = w;
            f.className =
                m_text.className(property(w, XCB_ATOM_WM_CLASS, 1024), X11Text::Encoding::Latin1);
            f.parent = first(property(w, XCB_ATOM_WM_TRANSIENT_FOR, 1));
            const uint32_t state = first(property(w, m_atoms.WM_STATE, 2));
            // WM_STATE 1 is NormalState and 3 is IconicState, so a minimized window counts as
            // visible; a missing property reads as 0, which is not visible.
            f.visible = state == 1 || state == 3;
            const QByteArray type = property(w, m_atoms._NET_WM_WINDOW_TYPE, 64);
            // Reads the type list one 4-byte atom at a time; any desktop or dock type marks the
            // window as shell.
            for (qsizetype i = 0; i + 4 <= type.size(); i += 4) {
                uint32_t t;
                std::memcpy(&t, type.constData() + i, 4);
                f.shell = f.shell || t == m_atoms._NET_WM_WINDOW_TYPE_DESKTOP ||
                          t == m_atoms._NET_WM_WINDOW_TYPE_DOCK;
            }
            QString title =
                m_text.decode(property(w, m_atoms._NET_WM_NAME, 1024), X11Text::Encoding::Utf8);
            // An empty UTF-8 _NET_WM_NAME falls back to the Latin-1 WM_NAME.
            if (title.isEmpty())
                title =
                    m_text.decode(property(w, XCB_ATOM_WM_NAME, 1024), X11Text::Encoding::Latin1);
            f.title = m_text.ansiTitle(title);
            // The X-Resource extension's client pid comes first; the client-set _NET_WM_PID is
            // used only when that yields 0.
            f.processId = serverPid(w);
            if (f.processId == 0)
                f.processId = first(property(w, m_atoms._NET_WM_PID, 1));
            out.push_back(f);
            visibleById[w] = f.visible;
        }
        // Runs after the loop, so an owner stacked below its transient, and therefore visited
        // later, is already in the map.
        keepListedOwners(out, visibleById);
        return out;
    }

private:
    // As the backend has it: an owner counts only when it is another listed window that is
    // visible (a transient for the root, or for a hidden leader, has none).
    static void keepListedOwners(std::vector<WindowRecord>& facts,
                                 const std::unordered_map<uint32_t, bool>& visibleById) {
        for (WindowRecord& f : facts) {
            const auto owner = visibleById.find(f.parent);
            // E.g. the windows made transient for the root name the root as their parent, which is
            // not a listed window, so their parent becomes 0.
            if (owner == visibleById.end() || !owner->second || f.parent == f.hWnd)
                f.parent = 0;
        }
    }

    // Sends one request and waits for its reply before returning, which is the round trip this
    // baseline measures. longs is the length in 32-bit units, and a null reply gives an empty
    // array.
    QByteArray property(uint32_t w, xcb_atom_t atom, uint32_t longs) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr);
        QByteArray value;
        if (r)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r));
        free(r);
        return value;
    }
    // The first 32-bit value in host byte order, or 0 when the value is shorter than four bytes,
    // so an absent property reads as 0.
    static uint32_t first(const QByteArray& v) {
        uint32_t x = 0;
        if (v.size() >= 4)
            std::memcpy(&x, v.constData(), 4);
        return x;
    }
    // Asks the X-Resource extension for the local client pid owning w; no reply or no value gives
    // 0.
    uint32_t serverPid(uint32_t w) {
        const xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        xcb_res_query_client_ids_reply_t* r =
            xcb_res_query_client_ids_reply(m_c, xcb_res_query_client_ids(m_c, 1, &spec), nullptr);
        uint32_t pid = 0;
        if (r) {
            xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(r);
            if (it.rem > 0 && xcb_res_client_id_value_value_length(it.data) >= 1)
                pid = *xcb_res_client_id_value_value(it.data);
        }
        free(r);
        return pid;
    }

    // Owned by this object and disconnected in the destructor, which is why copying is deleted.
    xcb_connection_t* m_c;
    xcb_window_t m_root;
    X11Atoms m_atoms;
    X11Text m_text;
};

} // namespace

int main(int argc, char** argv) {
    XvfbServer server(true);
    if (!server.ok()) {
        std::fprintf(stderr, "bench_x11_pass: the private display did not start\n");
        return 1;
    }
    WindowMaker maker;
    for (int i = 0; i < kWindows; ++i) {
        const std::string n = std::to_string(i);
        // Every tenth window, 20 of the 200, is transient for the root; the rest carry pid=i.
        if (!maker.make({"name=窗口 " + n + " window", "class=bench" + n + ",Bench",
                         i % 10 == 0 ? "transient=root" : "pid=" + n})) {
            std::fprintf(stderr, "bench_x11_pass: window %d was not made\n", i);
            return 1;
        }
    }
    std::unique_ptr<X11WindowSystem> windows = X11WindowSystem::open();
    if (!windows)
        return 1;
    RoundTripBaseline baseline(server.display());
    // Before any timing, the two passes must agree record for record, in order, on all 200
    // windows, so both benchmarks time the same work.
    const std::vector<WindowRecord> expected = pipelinedPass(*windows);
    if (expected.size() != static_cast<size_t>(kWindows) || expected != baseline.pass()) {
        std::fprintf(stderr, "bench_x11_pass: the two passes disagree (%zu windows)\n",
                     expected.size());
        return 1;
    }

    benchmark::RegisterBenchmark("X11Pass/pipelined/200",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(pipelinedPass(*windows));
                                     state.counters["windows"] = kWindows;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("X11Pass/round_trip_per_property/200",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(baseline.pass());
                                     state.counters["windows"] = kWindows;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison, on a machine whose load may change from one moment to the next: the
    // two kinds of pass alternate, and the medians are compared.
    std::vector<double> pipelined;
    std::vector<double> perProperty;
    const auto timeMs = [](const auto& pass) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pass());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // Alternating the two kinds makes a load change hit both; 41 is odd, so the median is the
    // single 21st value.
    for (int i = 0; i < 41; ++i) {
        pipelined.push_back(timeMs([&] { return pipelinedPass(*windows); }));
        perProperty.push_back(timeMs([&] { return baseline.pass(); }));
    }
    // Takes v by value, so nth_element reorders a copy; for 41 values it places at index 20 the
    // element a full sort would put there.
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double pipelinedMs = median(pipelined);
    const double baselineMs = median(perProperty);
    // The ratio is baseline over pipelined, e.g. 30 ms against 2.5 ms prints 12.0; the goal is
    // only printed, and main returns 0 either way.
    std::printf("pass over %d windows, medians of 41 alternating passes: pipelined %.2f ms, "
                "one round trip per property %.2f ms, %.1f times faster (goal: under 5 ms, "
                "at least 10 times)\n",
                kWindows, pipelinedMs, baselineMs, baselineMs / pipelinedMs);
    return 0;
}
