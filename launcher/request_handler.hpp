#pragma once
// Serves a read-only file tree: every method, every path, as the browser application needs it.

#include "asset_tree.hpp"
#include "content_types.hpp"
#include "reply.hpp"

#include <memory>

namespace parcelot {

class RequestHandler {
  public:
    RequestHandler(AssetTree tree, RegisteredTypesSource registered);

    Reply operator()(const Request& request) const;

  private:
    Reply answer(const Request& request) const; // everything but the framing of bodiless replies

    AssetTree tree_;
    std::shared_ptr<ContentTypes> types_; // shared by copies of the handler, built once
};

} // namespace parcelot
