#!/usr/bin/env python3
"""Loopback HTTP server for the network tests (standard library only).

It plays the game's API server and the logging server, and does what a plain
file server cannot: encrypted and compressed JSON answers with the game
server's response headers, delays, connections dropped after N bytes. Every
request it serves is recorded; GET /_record returns the record as JSON.

Start: http_test_server.py [--port 0] [--request-key HEX] [--response-key HEX]
It prints "PORT <n>" on standard output once it accepts connections.

Any path answers according to its query parameters:
  delay=MS          wait before answering
  status=N          HTTP status of the answer (default 200)
  zip=1             zlib-compress the answer, announce "tv-response-length"
  enc=1             encrypt (AES-256-CBC container, Base64), announce "tv-response-enc: 1"
  announce_len=V    send "tv-response-length: V" as given
  announce_enc=V    send "tv-response-enc: V" as given
  raw=TEXT          answer TEXT instead of the JSON echo
  size=N            answer N bytes of a fixed pattern instead of the JSON echo
  drop=N            announce the whole answer but close after N of its bytes
The JSON echo is {"code":0,"echo":<request body, decrypted>,"m":<its "m">,
"agent":<User-Agent>}.

Logging server (under any path prefix, e.g. /cl/index.php/config/get/1):
GET .../config/get/<app> answers the configuration set with
POST /_set {"log_config": <object or text>, "config_status": N,
"config_delay": MS, "upload_status": N}; POST .../upload/index/<app> takes a multipart upload and
answers "upload_status". POST /_record/clear empties the record.
"""

import argparse
import base64
import binascii
import email.parser
import email.policy
import hashlib
import json
import os
import socket
import subprocess
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

MAX_BODY = 64 * 1024 * 1024
PATTERN = bytes(range(256))


def aes(data, key_hex, iv, decrypt):
    """AES-256-CBC with PKCS#7 padding through the openssl command."""
    args = ["openssl", "enc", "-aes-256-cbc", "-K", key_hex, "-iv", iv.hex()]
    if decrypt:
        args.append("-d")
    done = subprocess.run(args, input=data, capture_output=True, timeout=20)
    if done.returncode != 0:
        return None
    return done.stdout


def decrypt_container(text, key_hex):
    raw = base64.b64decode(b"".join(text.split()) + b"==", validate=False)
    if len(raw) <= 16 or len(raw) % 16:
        return None
    return aes(raw[16:], key_hex, raw[:16], True)


def encrypt_container(data, key_hex):
    iv = hashlib.md5(data).digest()
    return base64.encodebytes(iv + aes(data, key_hex, iv, False))


class State:
    def __init__(self, request_key, response_key):
        self.lock = threading.Lock()
        self.records = []
        self.request_key = request_key
        self.response_key = response_key
        self.log_config = {"time": 0}
        self.config_status = 200
        self.upload_status = 200
        self.config_delay = 0


def parse_form(content_type, body):
    """Multipart form -> list of {name, filename, data}."""
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    parts = []
    if not message.is_multipart():
        return parts
    for part in message.iter_parts():
        data = part.get_payload(decode=True) or b""
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "data": data.decode("utf-8", "replace"),
            "size": len(data),
        })
    return parts


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "corvel-test/1"
    # Headers and body leave in one segment; without this a client reusing
    # its connection waits for delayed ACKs.
    disable_nagle_algorithm = True

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("test server: " + format % args + "\n")

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_PUT(self):
        self.handle_any()

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is not None:
            n = int(length)
            if n > MAX_BODY:
                raise ValueError("body too large")
            return self.rfile.read(n)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            out = bytearray()
            while True:
                size = int(self.rfile.readline(64).split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline(64)
                    return bytes(out)
                if len(out) + size > MAX_BODY:
                    raise ValueError("body too large")
                out += self.rfile.read(size)
                self.rfile.readline(64)
        return b""

    def handle_any(self):
        try:
            self.serve()
        except (ConnectionError, ValueError, OSError):
            # Clients that give up mid-request (tests do this on purpose).
            self.close_connection = True

    def serve(self):
        state = self.server.state
        split = urlsplit(self.path)
        query = {k: v[-1] for k, v in parse_qs(split.query, keep_blank_values=True).items()}
        try:
            body = self.read_body()
        except ValueError:
            self.answer(413, b"too large", {})
            return

        if split.path == "/_record":
            with state.lock:
                data = json.dumps(state.records).encode()
            self.answer(200, data, {"Content-Type": "application/json"})
            return
        if split.path == "/_record/clear":
            with state.lock:
                state.records.clear()
            self.answer(200, b"{}", {})
            return
        if split.path == "/_set":
            settings = json.loads(body or b"{}")
            with state.lock:
                if "log_config" in settings:
                    state.log_config = settings["log_config"]
                state.config_status = settings.get("config_status", state.config_status)
                state.upload_status = settings.get("upload_status", state.upload_status)
                state.config_delay = settings.get("config_delay", state.config_delay)
            self.answer(200, b"{}", {})
            return

        record = {
            "method": self.command,
            "path": split.path,
            "query": query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("utf-8", "replace"),
            "size": len(body),
        }
        plain = body
        if self.headers.get("tv-enc-support") == "2" and state.request_key and body:
            plain = decrypt_container(body, state.request_key)
            record["plain"] = None if plain is None else plain.decode("utf-8", "replace")
        content_type = self.headers.get("Content-Type", "")
        if content_type.startswith("multipart/form-data"):
            record["form"] = parse_form(content_type, body)
        with state.lock:
            state.records.append(record)

        if "delay" in query:
            time.sleep(int(query["delay"]) / 1000.0)

        if "/config/get/" in split.path:
            with state.lock:
                config, status = state.log_config, state.config_status
                delay = state.config_delay
            time.sleep(delay / 1000.0)
            text = config if isinstance(config, str) else json.dumps(config)
            self.answer(status, text.encode(), {"Content-Type": "application/json"})
            return
        if "/upload/index/" in split.path:
            with state.lock:
                status = state.upload_status
            self.answer(status, b'{"code":0}', {})
            return

        status = int(query.get("status", "200"))
        headers = {}
        if "raw" in query:
            answer = query["raw"].encode()
        elif "size" in query:
            n = int(query["size"])
            answer = (PATTERN * (n // len(PATTERN) + 1))[:n]
        else:
            echo = (plain or b"").decode("utf-8", "replace")
            try:
                method = json.loads(echo).get("m")
            except (ValueError, AttributeError):
                method = None
            answer = json.dumps({"code": 0, "echo": echo, "m": method,
                                 "agent": self.headers.get("User-Agent")}).encode()
            headers["Content-Type"] = "application/json"
        if query.get("zip") == "1":
            headers["tv-response-length"] = str(len(answer))
            answer = zlib.compress(answer)
        if query.get("enc") == "1":
            answer = encrypt_container(answer, state.response_key)
            headers["tv-response-enc"] = "1"
        if "announce_len" in query:
            headers["tv-response-length"] = query["announce_len"]
        if "announce_enc" in query:
            headers["tv-response-enc"] = query["announce_enc"]
        drop = int(query["drop"]) if "drop" in query else None
        self.answer(status, answer, headers, drop)

    def answer(self, status, data, headers, drop=None):
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self._headers_buffer.append(b"\r\n")
        head = b"".join(self._headers_buffer)
        self._headers_buffer = []
        if drop is not None:
            self.wfile.write(head + data[:drop])
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
            return
        self.wfile.write(head + data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--request-key", default="")
    parser.add_argument("--response-key", default="")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    for key in (args.request_key, args.response_key):
        if key:
            binascii.unhexlify(key)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.state = State(args.request_key, args.response_key)
    server.verbose = args.verbose
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
