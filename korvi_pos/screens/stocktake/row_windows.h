#pragma once
// Rows of a long list read a window at a time: a window is read when a row in it is first asked
// for and the few most recently used are kept. Lists of the whole catalog are never held whole.
#include <functional>
#include <list>
#include <vector>

namespace korvi {

template <typename Row>
class RowWindows {
public:
    using Fetch = std::function<std::vector<Row>(int offset, int limit)>;

    explicit RowWindows(int windowSize = 100, std::size_t kept = 8) : _size(windowSize), _kept(kept) {}

    void reset(Fetch fetch) {
        _fetch = std::move(fetch);
        _windows.clear();
    }
    void forget() { _windows.clear(); }
    // The row at `row`, or null when the list no longer reaches it.
    const Row* at(int row) {
        if (!_fetch || row < 0) return nullptr;
        Window& w = window(row);
        const std::size_t i = std::size_t(row - w.first);
        return i < w.rows.size() ? &w.rows[i] : nullptr;
    }
    // The first held row matching `match` and its position, or -1.
    template <typename Match>
    int find(Match match) const {
        for (const Window& w : _windows)
            for (std::size_t i = 0; i < w.rows.size(); ++i)
                if (match(w.rows[i])) return w.first + int(i);
        return -1;
    }
    template <typename Change>
    void forEachHeld(Change change) {
        for (Window& w : _windows)
            for (Row& r : w.rows) change(r);
    }

private:
    struct Window {
        int first = 0;
        std::vector<Row> rows;
    };
    Window& window(int row) {
        const int first = row / _size * _size;
        for (auto it = _windows.begin(); it != _windows.end(); ++it) {
            if (it->first != first) continue;
            _windows.splice(_windows.begin(), _windows, it);
            return _windows.front();
        }
        _windows.push_front(Window{first, _fetch(first, _size)});
        if (_windows.size() > _kept) _windows.pop_back();
        return _windows.front();
    }

    int _size;
    std::size_t _kept;
    Fetch _fetch;
    std::list<Window> _windows;  // most recently used first
};

}  // namespace korvi
