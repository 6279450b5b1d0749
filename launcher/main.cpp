// Parcelot's entry: serve the embedded web app on a loopback port, open the browser there, and
// keep serving until the user dismisses the information box.
#include "asset_tree.hpp"
#include "http_server.hpp"
#include "launcher.hpp"
#include "listener.hpp"
#include "platform/platform.hpp"
#include "request_handler.hpp"

#include <thread>

using namespace parcelot;

int main() {
    platform::initialise();

    auto tree = AssetTree(embeddedFiles()).subtree("dist");
    if (!tree) fatal("Could not load Parcelot files: %v", tree.error());

    auto listener = openLoopbackListener();
    if (!listener) fatal("Could not start Parcelot: %v", listener.error());
    const std::string url = "http://127.0.0.1:" + std::to_string((*listener)->port()) + "/";

    HttpServer server(RequestHandler(*tree, platform::registeredContentTypes));
    std::thread serving([&] { (void)server.serve(**listener); });

    if (auto failed = openBrowser(url)) fatal("Could not open your browser: %v", *failed);

    platform::messageBox(servingText, caption, platform::informationStyle, terminalServingText(url));
    server.close();
    serving.join();
    return 0;
}
