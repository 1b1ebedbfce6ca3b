#pragma once

namespace razidoziv::cli {

// Where razidozivd, the service that owns the ports, is found on the system bus, and the
// errors it refuses a call with (beside D-Bus's own InvalidArgs and AccessDenied).
inline constexpr char ServiceBusName[] = "com.telquin.RaziDoziv1";
inline constexpr char ServiceObjectPath[] = "/com/telquin/RaziDoziv1";
inline constexpr char ServiceInterface[] = "com.telquin.RaziDoziv1";
inline constexpr char ServicePortBusyError[] = "com.telquin.RaziDoziv1.Error.PortBusy";
inline constexpr char ServiceTooManyCallsError[] = "com.telquin.RaziDoziv1.Error.TooManyCalls";
inline constexpr char ServiceFailedError[] = "com.telquin.RaziDoziv1.Error.Failed";
inline constexpr char InvalidArgsError[] = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr char AccessDeniedError[] = "org.freedesktop.DBus.Error.AccessDenied";

// The polkit actions the service asks for.
inline constexpr char ScanAction[] = "com.telquin.razidoziv.scan";
inline constexpr char ClearAction[] = "com.telquin.razidoziv.clear";
inline constexpr char RecordAction[] = "com.telquin.razidoziv.record";

}  // namespace razidoziv::cli
