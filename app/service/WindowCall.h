#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <string>

#include "ServiceCall.h"

namespace razidoziv::service {

// The window's own procedures as methods of the service: WindowScan (the scan from the
// caller's stored place) and WindowClear (the clear of the module the caller scanned).

bool IsWindowMethod(const QString& member);

// The work a call of a window method asks for (ServiceCallOf's contract): the scan claims
// every port, since its sweep may reach any; the clear the scanned module's port alone.
bool WindowCallOf(const QString& member, const QString& signature, const QList<QVariant>& values,
                  ServiceCall& call, std::string& error);

}  // namespace razidoziv::service
