/*
 * Joins a label from Text with a fixed tail, a port number or a value from the caller. The label
 * comes as bytes in the language's own encoding, so a serial or customer value must be in that
 * encoding too, and DecodeText needs the same language to read the line. Until BuildTextTable has
 * run, the label is empty.
 */
#include <string>

#include "Texts.h"

namespace razidoziv {

// Every status line is a text of the language followed by the same ASCII tail in all three.

std::string ScanningLine(int language) {
    return Text(TextId::txtScanModule, language) + " ....";
}

std::string SerialPlaceholder(int language) {
    return Text(TextId::txtSerial, language) + " : ________";
}

std::string VersionPlaceholder(int language) {
    return Text(TextId::txtVersion, language) + " : __.__-__";
}

std::string CustomerPlaceholder(int language) {
    return Text(TextId::txtCustomer, language) + " : " + std::string(30, '*');
}

std::string PortLine(int language, int port) {
    return Text(TextId::txtScanCom, language) + " : #" + std::to_string(port);
}

std::string SerialLine(int language, const std::string& serial) {
    return Text(TextId::txtSerial, language) + " : " + serial;
}

std::string VersionLine(int language, const std::string& version) {
    return Text(TextId::txtVersion, language) + " : " + version;
}

std::string CustomerLine(int language, const std::string& customer) {
    return Text(TextId::txtCustomer, language) + " : " + customer;
}

// The text itself opens the bracket that this tail closes: in English, port 3 gives "Get Module
// Info Ok. (COM : #3)".
std::string InfoOkLine(int language, int port) {
    return Text(TextId::txtInfoOk, language) + " : #" + std::to_string(port) + ")";
}

std::string InfoErrorLine(int language, int port) {
    return Text(TextId::txtInfoError, language) + " : #" + std::to_string(port) + ")";
}

}  // namespace razidoziv
