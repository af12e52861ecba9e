#!/usr/bin/env python3
"""Serves the browser build: .wasm as application/wasm (browsers compile it while it downloads only
then), nothing cached between builds, and compressed when the browser asks for it.

  python3 scripts/serve_web.py --root build-web [--bind 127.0.0.1] [--port 8080]

The default address is this machine only; --bind 0.0.0.0 opens the game to the local network (a phone on
the same Wi-Fi then loads http://<this machine's address>:<port>/mergefront.html).
"""

import argparse
import functools
import gzip
import http.server
import os
import sys


class GameHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }
    compressible = (".wasm", ".js", ".data", ".html")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (wants_gzip and path.endswith(self.compressible) and os.path.isfile(path)):
            return super().send_head()
        try:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=6)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def log_message(self, format, *args):
        sys.stderr.write("serve: " + (format % args) + "\n")


class _Body:
    """What send_head hands to copyfile: the compressed bytes."""

    def __init__(self, data):
        self._data = data

    def read(self, size=-1):
        data, self._data = (self._data, b"") if size < 0 else (self._data[:size], self._data[size:])
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default="build-web")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    page = os.path.join(args.root, "mergefront.html")
    if not os.path.isfile(page):
        sys.exit(f"serve: {page} is missing; build it with `make web`")
    handler = functools.partial(GameHandler, directory=args.root)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    host, port = server.server_address[:2]
    print(f"serve: http://{host}:{port}/mergefront.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
