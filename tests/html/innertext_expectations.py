#!/usr/bin/env python3
"""Regenerate innertext_cases.json: the innerText a real browser gives for a
<div> holding each fragment below.

Needs chromium on PATH (not needed to run the tests). The page is a local
file; a Content-Security-Policy and a host resolver rule keep the browser
from fetching anything the fragments name.

    tests/html/innertext_expectations.py          # rewrite the cases file
    tests/html/innertext_expectations.py --probe '<p>a</p>b'   # just print
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

from innertext_fragments import FRAGMENTS

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "innertext_cases.json")

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'">
<title>innerText</title></head>
<body><div id="host"></div><pre id="out"></pre>
<script>
const fragments = %s;
const host = document.getElementById("host");
const texts = [];
for (const f of fragments) {
  host.innerHTML = f;
  texts.push(host.innerText);
}
host.innerHTML = "";
// ASCII-only JSON, then base64, so the DOM dump carries it untouched.
const json = JSON.stringify(texts).replace(/[\\u007f-\\uffff]/g,
  c => "\\\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
document.getElementById("out").textContent = "@@" + btoa(json) + "@@";
</script></body></html>
"""


def findChromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("chromium not found on PATH")


def innerTexts(fragments):
    script = json.dumps(fragments, ensure_ascii=True).replace("<", "\\u003c")
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(PAGE % script)
        args = [findChromium(), "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--host-resolver-rules=MAP * ~NOTFOUND",
                "--user-data-dir=" + os.path.join(tmp, "profile")]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += ["--dump-dom", "file://" + page]
        dom = subprocess.run(args, capture_output=True, text=True, timeout=120,
                             check=True).stdout
    start = dom.index("@@") + 2
    end = dom.index("@@", start)
    texts = json.loads(base64.b64decode(dom[start:end]).decode("ascii"))
    if len(texts) != len(fragments):
        sys.exit("browser gave %d results for %d fragments" % (len(texts), len(fragments)))
    return texts


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--probe":
        for fragment, text in zip(sys.argv[2:], innerTexts(sys.argv[2:])):
            print(json.dumps(fragment), "->", json.dumps(text))
        return
    names = [name for name, _ in FRAGMENTS]
    if len(set(names)) != len(names):
        sys.exit("case names must be unique")
    texts = innerTexts([html for _, html in FRAGMENTS])
    cases = [{"name": name, "html": html, "text": text}
             for (name, html), text in zip(FRAGMENTS, texts)]
    with open(CASES, "w", encoding="utf-8") as f:
        json.dump(cases, f, ensure_ascii=True, indent=1)
        f.write("\n")
    print("wrote %d cases to %s" % (len(cases), CASES))


if __name__ == "__main__":
    main()
