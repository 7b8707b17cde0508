/*
 * Feeds typed text through WebAddress::fromTyped and checks the three things it hands back: the
 * verdict, the address to open and the message for a refusal. One test walks a table of inputs and
 * holds to the rule that text which is not accepted has an empty url and a message. The other pins
 * the exact wording of three messages.
 */
#include "platform/values/WebAddress.h"

#include "PrintValues.h"

#include <gtest/gtest.h>

namespace {

using V = WebAddress::Verdict;

struct Case
{
    const char* typed;
    V verdict;
    const char* url; // what is opened, for a web address
};

TEST(WebAddress, OpensOnlyWebAddresses)
{
    // A colon alone decides nothing: printer7:631/status is a host with a port, printer7:lpr has a
    // scheme, and c: is a drive. Scheme and host come back in lower case, so capitals typed in
    // either are not expected in the url.
    const Case cases[] = {
        // Bare hosts and addresses become http addresses.
        {"192.168.1.20", V::Web, "http://192.168.1.20"},
        {"  printer7.office.lan  ", V::Web, "http://printer7.office.lan"},
        {"printer7:631/status", V::Web, "http://printer7:631/status"},
        {"10.0.0.5:8080", V::Web, "http://10.0.0.5:8080"},
        // Addresses with a web scheme stay as typed.
        {"https://printer7/config", V::Web, "https://printer7/config"},
        {"HTTP://Printer7", V::Web, "http://printer7"},
        // Everything else opens nothing.
        {"", V::Blank, ""},
        {"   ", V::Blank, ""},
        {"file:///etc/passwd", V::OtherScheme, ""},
        {"FILE:C:/Windows/notepad.exe", V::OtherScheme, ""},
        {"javascript:alert(1)", V::OtherScheme, ""},
        {"ftp://printer7", V::OtherScheme, ""},
        {"printer7:lpr", V::OtherScheme, ""},
        {"/usr/bin/xterm", V::LocalPath, ""},
        {"C:\\Windows\\System32\\calc.exe", V::LocalPath, ""},
        {"c:", V::LocalPath, ""},
        {"\\\\server\\share", V::LocalPath, ""},
        {"~/run.sh", V::LocalPath, ""},
        {"./run.sh", V::LocalPath, ""},
        {"http://", V::Malformed, ""},
        {"http:printer7", V::Malformed, ""},
        {"printer 7", V::Malformed, ""},
        {"http://printer7/a b", V::Malformed, ""},
    };
    for (const Case& c : cases) {
        const WebAddress a = WebAddress::fromTyped(QString::fromUtf8(c.typed));
        EXPECT_EQ(a.verdict(), c.verdict) << c.typed;
        EXPECT_EQ(a.url().toString(), QString::fromUtf8(c.url)) << c.typed;
        // Blank input needs a message as well, so the refusal is empty for the Web verdict alone.
        EXPECT_EQ(a.refusal().isEmpty(), c.verdict == V::Web) << c.typed;
    }
}

TEST(WebAddress, RefusalNamesWhatWasTyped)
{
    EXPECT_EQ(WebAddress::fromTyped("file:///etc/passwd").refusal(),
              "\"file:///etc/passwd\" is a file: address. Only http and https addresses are "
              "opened.");
    EXPECT_EQ(WebAddress::fromTyped("/bin/sh").refusal(),
              "\"/bin/sh\" is a local path. Only http and https addresses are opened.");
    EXPECT_EQ(WebAddress::fromTyped(" ").refusal(), "There is no address to open.");
}

} // namespace
