"""The bytes that /download/<name> serves, so tests can check a saved file."""


def download_bytes(name, size):
    line = ("QuillStone test download " + name + "\n").encode("utf-8")
    repeated = line * (size // len(line) + 1)
    return repeated[:size]
