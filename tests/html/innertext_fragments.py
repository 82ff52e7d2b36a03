"""Fragments whose browser innerText becomes the expected value of the HTML
reader's table test. Each entry is (unique name, markup)."""

PUBMED = (
    '<p><b>BACKGROUND:</b> Chronic kidney disease (CKD) affects &gt;10% of adults '
    'worldwide.\n  Its progression is poorly predicted.</p>\n'
    '<p><b>METHODS:</b> We enrolled 1,204 patients (age 18&ndash;75&nbsp;years) in a '
    'prospective cohort; eGFR was measured at baseline and every 6&#160;months.</p>\n'
    '<p><b>RESULTS:</b> The hazard ratio was 1.42 (95% CI, 1.10&#x2013;1.83; '
    '<i>P</i>&nbsp;=&nbsp;0.007).</p>\n'
    '<p><b>CONCLUSIONS:</b> Baseline albuminuria predicts decline.</p>\n'
    '<p>PMID:<a href="https://pubmed.example.org/123">123</a> | DOI:'
    '<a href="https://doi.example.org/10.1/x">10.1/x</a></p>'
)

PUBMED_HEADER = (
    '<table border="0" width="100%"><tr><td align="left"><a href="https://x.example.org/">'
    '<img src="https://x.example.org/logo.png" border="0"/></a></td>'
    '<td align="right"><a href="https://x.example.org/">Full text</a></td></tr></table>\n'
    '<p><b>Effect of sleep on memory.</b></p>\n<p>Sleep. 2024 Jan 5;47(1):zsad123.</p>\n'
    '<p>ABSTRACT</p><p>Sleep supports consolidation.</p>'
)

ARXIV = (
    '<p>We study the $\\ell_1$-regularised problem $\\min_x \\|Ax-b\\|_2^2 + '
    '\\lambda\\|x\\|_1$ for $n \\gg p$ and show that, with probability $1-\\delta$,\n'
    'the error is $O(\\sqrt{s\\log p / n})$. Experiments on <a href="https://x.example.org/">'
    'real data</a> confirm the rate &amp; the constant.</p>'
)

TOC = (
    '<div><img src="https://journal.example.org/toc/fig1.gif" alt="TOC graphic" '
    'width="200"/></div>\n<p><a href="https://journal.example.org/doi/10.1/abc">'
    'Catalytic C&ndash;H activation</a></p><p><i>J. Org. Chem.</i> <b>2024</b>, '
    '89, 1&ndash;9<br/>DOI: 10.1021/acs.joc.3c0001</p><p>Jane Doe, John Roe</p>'
)

NATURE = (
    '<p>Nature, Published online: 04 March 2024; '
    '<a href="https://www.example.org/articles/s1">doi:10.1038/s1</a></p>'
    'Quantum dots<sup>1,2</sup> emit at 1.5&#8201;&#956;m with H<sub>2</sub>O as solvent.'
)

FRAGMENTS = [
    # White space collapsing
    ("plain", "Plain text without markup"),
    ("plain-spaces", "  several   spaces\tand\ttabs \n and\n\nlines  "),
    ("plain-nbsp", "kept\u00a0no-break \u00a0 spaces"),
    ("plain-form-feed", "a\fb \f c"),
    ("plain-soft-hyphen", "hyphen\u00adation soft\u00ad"),
    ("plain-zero-width-space", "a\u200b\nb a \u200b\n c a\u200b b"),
    ("plain-cjk-newline", "\u65e5\u672c\n\u8a9e"),
    ("plain-nul", "a\u0000b c \u0000 d"),
    ("plain-carriage-return", "a\r\nb\rc"),
    ("plain-bom", "\ufeffstart"),
    ("collapse-across-elements", "a <b> b </b> <i> c</i>  d<span> </span> e"),
    ("collapse-empty-inline", "a <span></span> b<em></em> c"),
    ("collapse-comment", "a <!-- note --> b<!--x-->c"),
    ("line-start-end", "<div>  start and end  </div>"),
    ("space-before-block", "a <div> b </div> c"),
    ("space-around-br", "a <br> b<br>   c"),
    ("br-runs", "a<br><br><br>b"),
    ("br-at-ends", "<br>a<br>"),
    ("br-only", "<br>"),
    ("br-between-paragraphs", "<p>a</p><br><p>b</p>"),
    ("cr-reference", "a&#13;b a &#13; b"),
    # Required line breaks
    ("paragraphs", "<p>one</p><p>two</p>three"),
    ("paragraph-inline-text", "lead<p>para</p>tail"),
    ("paragraph-empty", "a<p></p>b<p> </p>c"),
    ("paragraph-at-ends", "<p>only</p>"),
    ("blocks", "<div>a</div><section>b</section><article>c</article><header>d</header>"
               "<footer>e</footer><address>f</address><figure>g<figcaption>h</figcaption></figure>"),
    ("headings", "<h1>Title</h1><h2>Sub</h2>text<h6>small</h6>"),
    ("nested-blocks-merge", "<div><div><p>deep</p></div></div><div>next</div>"),
    ("blockquote", "said:<blockquote>quoted <p>inner</p></blockquote>after"),
    ("lists", "<ul><li>one</li><li>two <b>bold</b></li></ul><ol><li>first</li></ol>"),
    ("definition-list", "<dl><dt>term</dt><dd>definition</dd></dl>"),
    ("hr", "above<hr>below<hr/>"),
    ("center-legend", "<center>c</center><fieldset><legend>l</legend>f</fieldset>"),
    ("details-closed", "<details><summary>Summary</summary>Hidden body</details>"),
    ("details-open", "<details open><summary>Summary</summary>Shown body</details>"),
    ("details-no-summary", "x<details>body</details>y"),
    ("dialog", "<dialog>closed</dialog>a<dialog open>open</dialog>"),
    # Preformatted text
    ("pre", "<pre>  line 1\n\tline 2  \n\n</pre>after"),
    ("pre-leading-newline", "<pre>\nfirst\n</pre>"),
    ("pre-two-leading-newlines", "<pre>\n\nsecond</pre>"),
    ("pre-inline", "<pre>a  <b> b </b>\n c</pre>"),
    ("pre-nested-block", "<pre>a<div> b </div></pre>"),
    ("pre-table", "<pre><table><tr><td> a </td><td>b </td></tr></table></pre>"),
    ("listing-xmp", "<listing>\n x  y</listing><xmp> <b>raw</b> </xmp>"),
    ("plaintext", "before<plaintext> a  <b>b</b>\n"),
    ("pre-cr-reference", "<pre>&#13;x</pre>"),
    # Tables
    ("table-cells", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"),
    ("table-whitespace", "<table>\n <tr>\n  <td> a </td>\n  <th> b </th>\n </tr>\n</table>"),
    ("table-sections", "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>b</td></tr>"
                       "</tbody><tfoot><tr><td>f</td></tr></tfoot></table>"),
    ("table-tfoot-first", "<table><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>b</td></tr></tbody></table>"),
    ("table-caption", "x<table><caption>cap</caption><tr><td>a</td></tr></table>y"),
    ("table-block-in-cell", "<table><tr><td>a</td><td><p>b</p></td></tr><tr><td>c</td></tr></table>"),
    ("table-empty-cells", "<table><tr><td></td><td>x</td><td></td></tr></table>"),
    ("table-hidden-last-cell", "<table><tr><td>a</td><td hidden>h</td></tr><tr hidden><td>r</td></tr></table>"),
    ("table-nested", "<table><tr><td><table><tr><td>i1</td><td>i2</td></tr></table></td><td>o</td></tr></table>"),
    ("table-foster-parent", "<table>lost<tr><td>a</td></tr></table>"),
    ("table-colgroup", "<table><colgroup><col span=2></colgroup><tr><td>a</td><td>b</td></tr></table>"),
    ("table-implied", "text<td>cell</td><tr>row"),
    # Elements that are not rendered
    ("script-style", "a<script>var x = 1;</script>b<style>p { color: red }</style>c"),
    ("template-noscript", "a<template>t</template>b<noscript>n</noscript>c"),
    ("head-elements", "<title>T</title><meta charset=utf-8><link rel=x>body<base href=x>"),
    ("hidden-attribute", "<p hidden>h</p>v<span hidden>s</span>w<div hidden=until-found>u</div>"),
    ("hidden-keeps-collapsing", "a <span hidden>x</span> b"),
    ("noembed-noframes", "a<noembed>e</noembed><noframes>f</noframes>b"),
    ("ruby", "<ruby>\u6f22<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>"),
    ("datalist-area", "a<datalist><option>o</option></datalist><map><area></map>b"),
    # Replaced and atomic inline elements
    ("img-spaces", "a <img src=x.png alt=alt> b"),
    ("img-at-start", "<img src=x.png> b"),
    ("img-at-end", "a <img src=x.png>"),
    ("img-no-space", "a<img>b"),
    ("replaced-content", "<video>v</video><audio controls>a</audio><canvas>c</canvas>"
                         "<object>o</object><iframe>i</iframe><textarea>t</textarea>"),
    ("replaced-spaces", "a <iframe></iframe> b <video></video> c <canvas></canvas> d"),
    ("audio-without-controls", "a <audio>x</audio> b"),
    ("embed", "a <embed> b <embed src=x.swf> c"),
    ("form-controls", "a <input> b <input type=hidden> c <input type=checkbox> d"),
    ("progress-meter", "a <progress>p</progress> b <meter>m</meter> c"),
    ("select", "<select><option>a</option><option selected>b</option></select>"),
    ("select-optgroup", "x <select><optgroup label=g><option>o</option></optgroup></select> y"),
    ("button", "a <button> b </button> c"),
    ("button-empty", "a <button></button> b"),
    ("marquee", "<marquee> m </marquee>x"),
    ("label-output", "<label>l</label><output>o</output>"),
    ("wbr", "long<wbr>word a <wbr> b"),
    ("svg-text", "a <svg><title>t</title><desc>d</desc><g><text>x <tspan>y</tspan></text></g></svg> b"),
    ("svg-raw-text", "<svg><text>a</text> raw <a><text>b</text></a></svg>"),
    ("svg-empty", "a <svg></svg> b"),
    ("svg-foreign-object", "<svg><foreignObject><p>fo</p></foreignObject></svg>"),
    ("math-tokens", "<math><mrow><mi>x</mi><mo>=</mo><mn>1</mn></mrow></math>"),
    ("math-italic", "<math><mi>h</mi><mi>\u03b1</mi><mi>A</mi><mi mathvariant=\"normal\">x</mi><mi> y </mi><mi>ab</mi></math>"),
    ("math-inline", "a <math><mn>2</mn></math> b"),
    ("math-semantics", "<math><semantics><mi>x</mi><annotation encoding=\"TeX\">x</annotation></semantics></math>"),
    ("math-fraction", "<math><mfrac><mi>a</mi><mi>b</mi></mfrac><mtext>t  t</mtext></math>"),
    # Character references
    ("entities-named", "&lt;tag&gt; &amp; &quot;q&quot; &apos;a&apos; &copy; &eacute; &Auml;"),
    ("entities-numeric", "&#65;&#x42;&#X43; &#8212; &#x1F600; &#128;&#x92;"),
    ("entities-invalid-numeric", "&#0; &#xD800; &#x110000; &#1114111;"),
    ("entities-huge-numeric", "&#xfff66ff6 &#x100000041; &#4294967361; &#99999999999999999999;x &#x0000041;"),
    ("entities-no-semicolon", "&amp &lt3 &copy2024 &notit; &notin;"),
    ("entities-unknown", "&bogus; & alone &; &#; &#x;"),
    ("entities-long-names", "&CounterClockwiseContourIntegral; &NotNestedGreaterGreater; &fjlig;"),
    ("nbsp", "a&nbsp;b &nbsp; c&nbsp;&nbsp;d"),
    ("nbsp-at-ends", "&nbsp;x&nbsp;"),
    ("nbsp-between-blocks", "<div>a</div>&nbsp;<div>b</div>"),
    ("soft-hyphen-reference", "soft&shy;hy&#173;phen"),
    ("raw-controls", "a\x01b\x7fc\u0092d\ufdd0e\uffff f\U0010fffe"),
    ("raw-controls-in-markup", "<b>a\x0bb</b><pre>\x1f\u0085</pre><xmp>\x08</xmp>"),
    ("control-references", "&#1;&#x7f;&#xffff;&#xfdd0;&#x0b;&#x9f;"),
    ("private-use", "<b>\U000f0001\U000f0100</b>\x02 &#xf0002;&#983043; \U000f0401\x03"),
    ("unicode-spaces", "em\u2003space thin\u2009space ideographic\u3000space"),
    # Malformed markup
    ("unclosed-tags", "<p>one<p>two<div>three<b>bold"),
    ("stray-end-tags", "a</b></p>b</div>c</br>d"),
    ("misnested-inline", "<b>bold <i>both</b> italic</i> plain"),
    ("misnested-block", "<b>a<p>b</b>c</p>d"),
    ("unclosed-comment", "text<!-- never closed"),
    ("unclosed-attribute", "a<img src=\"x>b c"),
    ("lone-angle", "1 < 2 and 3 > 2, a<b"),
    ("bogus-doctype", "<!DOCTYPE html>text<html><body>body</body></html>"),
    ("cdata-in-html", "a<![CDATA[x]]>b"),
    ("nested-anchors", "<a href=1>one<a href=2>two</a></a>"),
    ("unknown-elements", "<custom-el>custom</custom-el> <foo>bar</foo><search>s</search>"),
    ("uppercase-tags", "<P>A</P><DIV>B<BR>C</DIV>"),
    ("formatting-reopened", "<b><p>one</p><p>two</p></b>"),
    ("deep-nesting", "<div>" * 200 + "deep" + "</div>" * 200 + "<span>" * 300 + "x"),
    ("empty", ""),
    ("whitespace-only-markup", " <span> </span> <b>\n</b> "),
    # Realistic feed descriptions
    ("pubmed-abstract", PUBMED),
    ("pubmed-header-table", PUBMED_HEADER),
    ("arxiv-abstract", ARXIV),
    ("arxiv-plain", "Abstract: We consider $\\alpha$-stable processes\nwith index $\\alpha<2$ and"
                    " prove bounds of order $n^{-1/2}$ for\n  the $L^p$ norm."),
    ("journal-toc", TOC),
    ("nature-news", NATURE),
    ("blog-post", "<p>First paragraph with a <a href=\"https://x.example.org/\">link</a>.</p>\n"
                  "<ul>\n  <li>point one</li>\n  <li>point two</li>\n</ul>\n"
                  "<p>Read more&hellip;</p>"),
    ("escaped-markup-entities", "&lt;p&gt;This was double-escaped&lt;/p&gt;"),
]
