// Parcelot's entry: serve the embedded web app on a loopback port, open the browser there, and
// keep serving until the user dismisses the information box.
#include "asset_tree.hpp"
#include "http_server.hpp"
#include "launcher.hpp"
#include "platform/platform.hpp"
#include "request_handler.hpp"

#include <thread>

using namespace parcelot;

int main() {
    platform::initialise();

    auto tree = AssetTree(embeddedFiles()).subtree("dist");
    if (!tree) fatal("Could not load Parcelot files: %v", tree.error());

    HttpServer server(RequestHandler(*tree, platform::registeredContentTypes));
    if (auto failed = server.listen()) fatal("Could not start Parcelot: %v", *failed);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    std::thread serving([&] { (void)server.serve(); });

    // The server keeps answering while the error box shows, so the page can still be opened by hand.
    if (auto failed = openBrowser(url))
        fatal("Could not open your browser: %v", *failed, platform::openByHandAdvice(url), Serving::yes);

    platform::messageBox(servingText, caption, platform::informationStyle, terminalServingText(url),
                         unattendedServingText(url));
    server.close();
    serving.join();
    return 0;
}
