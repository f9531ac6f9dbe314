/*
 * Keeps a stack of route names in step with the pages of the root view. A requested name is
 * resolved by the table for the user of that moment, the result is put on the stack, and only then
 * are the signals emitted, so a slot on either of them already reads the new currentRoute().
 */
#include "korvi_pos/shell/router.h"

#include "korvi_pos/shell/route_table.h"

namespace korvi {

// The root view opens on the start page.
Router::Router(UserSource user, QObject* parent)
    : QObject(parent), _user(std::move(user)), _table(&RouteTable::instance()), _stack{QString::fromLatin1(RouteTable::kStart)} {}

QString Router::resolve(const QString& name) const { return _table->resolve(name, _user ? _user() : nullptr); }

QUrl Router::pageFor(const QString& name) const { return _table->pageFor(name, _user ? _user() : nullptr); }

QString Router::currentRoute() const { return _stack.isEmpty() ? QString() : _stack.last(); }

bool Router::isStartUpRoute(const QString& name) const {
    const RouteEntry* entry = _table->find(name);
    return entry && !entry->needsUser;
}

void Router::push(const QString& name) {
    // Judged by the page being left, not the one asked for: a start-up page is dropped from the
    // stack, so pop() cannot lead back to it.
    const bool replacing = !_stack.isEmpty() && isStartUpRoute(_stack.last());
    const QString route = resolve(name);
    if (replacing && _stack.last() == route) return;  // already showing it
    if (replacing) _stack.removeLast();
    _stack << route;
    Q_EMIT navigate(pageFor(route), replacing);
    Q_EMIT navigated();
}

void Router::replace(const QString& name) {
    if (!_stack.isEmpty()) _stack.removeLast();
    const QString route = resolve(name);
    _stack << route;
    Q_EMIT navigate(pageFor(route), true);
    Q_EMIT navigated();
}

void Router::pop() {
    if (_stack.size() < 2) return;
    _stack.removeLast();
    Q_EMIT navigate(QUrl(), false);
    Q_EMIT navigated();
}

}  // namespace korvi
