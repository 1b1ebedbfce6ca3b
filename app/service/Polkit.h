#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

namespace razidoziv::service {

// Asks polkit (org.freedesktop.PolicyKit1) on the bus whether the caller, a bus name, may do
// the action; interactive lets polkit ask the caller's authentication agent for a password.
// done gets the answer once it comes: false for a refusal, and for a polkit that cannot be
// reached or answers something else.
void AskPolkit(const QDBusConnection& bus, const QString& caller, const QString& action,
               bool interactive, std::function<void(bool allowed)> done);

}  // namespace razidoziv::service
