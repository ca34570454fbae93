#pragma once
// Result codes of downloads and updates. Library codes (6, 7, 22, 23, 28,
// ...) pass through unchanged; the 100s are the downloader's and the
// update client's own.

enum UpdateClientError {
    DOWNLOAD_NO_ERROR = 0,
    DOWNLOAD_COULDNT_RESOLVE_HOST = 6,
    DOWNLOAD_COULDNT_CONNECT = 7,
    DOWNLOAD_HTTP_ERROR = 22,
    DOWNLOAD_WRITE_ERROR = 23,
    DOWNLOAD_DISK_ERROR = 101,
    DOWNLOAD_FILE_NOT_INTEGRITY = 102,
    DOWNLOAD_FILE_SIZE_NOT_MATCH = 103,
    DOWNLOAD_JSON_PARSE_ERROR = 104,
    DOWNLOAD_PARAM_ERROR = 105,
    DOWNLOAD_RETRY_DISPATCHER = 106,
    DOWNLOAD_RETRY_DOWNLOADER = 107,
};
