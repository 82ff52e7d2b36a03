#!/usr/bin/python3
# A yardstick for citation mode's speed: a short script of the kind a
# researcher would write with the common Python libraries (feedparser,
# bibtexparser, pylatexenc; Debian's python3-feedparser,
# python3-bibtexparser and python3-pylatexenc), writing one BibTeX entry
# per item with fewer fields than feedbib --cite: author, title, journal,
# year, doi, url and abstract, LaTeX-encoded, with naive keys.
#
# Usage: bench/python_baseline.py FEED > out.bib
import re
import sys

import feedparser
from bibtexparser.bibdatabase import BibDatabase
from bibtexparser.bwriter import BibTexWriter
from pylatexenc.latexencode import unicode_to_latex


def plain(html):
    return re.sub(r"\s+", " ", re.sub(r"<[^>]*>", " ", html or "")).strip()


def main():
    feed = feedparser.parse(sys.argv[1])
    database = BibDatabase()
    keys = set()
    for item in feed.entries:
        authors = [a.get("name", "") for a in item.get("authors", []) if a.get("name")]
        title = plain(item.get("title", ""))
        year = (item.get("published_parsed") or item.get("updated_parsed") or [0])[0]
        first = authors[0].split()[-1].lower() if authors else "anon"
        word = next((w.lower() for w in re.findall(r"\w+", title) if len(w) > 3), "")
        key = f"{first}{year or ''}{word}"
        while key in keys:
            key += "a"
        keys.add(key)
        entry = {"ENTRYTYPE": "article", "ID": key}
        fields = {
            "author": " and ".join(authors),
            "title": title,
            "journal": item.get("prism_publicationname", feed.feed.get("title", "")),
            "year": str(year) if year else "",
            "doi": item.get("prism_doi", ""),
            "url": item.get("link", ""),
            "abstract": plain(item.get("summary", "")),
        }
        for name, value in fields.items():
            if value:
                entry[name] = value if name in ("doi", "url") else unicode_to_latex(value)
        database.entries.append(entry)
    sys.stdout.write(BibTexWriter().write(database))


if __name__ == "__main__":
    main()
