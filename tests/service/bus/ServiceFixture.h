#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace razidoziv::test {

// razidozivd on the private system bus of in-private-bus, started by the test with the
// fixture's private ports, settings and record, as its unit would start it; razidoziv-cli as
// the bus's operators calls it. Skipped outside in-private-bus.
class ServiceFixture : public CliFixture {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // In the group razidoziv, which polkit lets scan and clear; in no group of the service.
    static RunAs Operator();
    static RunAs Stranger();

    // razidoziv-cli as the user, through the service, to its end or started. The record too:
    // the client has no record folder of its own.
    ProgramResult RunThrough(const razidoziv::test::RunAs& as,
                             const std::vector<std::string>& arguments);
    std::unique_ptr<ProgramRun> StartThrough(const razidoziv::test::RunAs& as,
                                             const std::vector<std::string>& arguments);
    // razidoziv-cli as root through the service (polkit's administrator).
    ProgramResult RunThroughAsRoot(const std::vector<std::string>& arguments);
    // razidoziv-cli --direct as root, opening the ports itself.
    ProgramResult RunDirect(std::vector<std::string> arguments);
    // A second module, as COMn.
    void StartOtherModule(int port, const std::vector<std::string>& options);
    std::vector<std::string> StopOtherModule();
    bool OtherModuleReceived(const std::string& command);
    // The lines of the machine's record, each field by its column's name.
    std::vector<std::map<std::string, std::string>> RecordLines() const;

    // Whether the bus has a program on the service's name.
    static bool ServiceNameOwned();
    // Where the user runs razidoziv-cli from.
    const OperatorPlace& PlaceOf(const razidoziv::test::RunAs& as);

    // Stops the service; true once its name has left the bus.
    bool StopService();

  private:
    std::unique_ptr<ProgramRun> service_;
    std::map<uid_t, std::unique_ptr<OperatorPlace>> places_;
    SimProcess other_;
};

}  // namespace razidoziv::test
