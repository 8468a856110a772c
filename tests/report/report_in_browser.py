#!/usr/bin/python3
"""The report's page in a real browser: Debian's chromium, headless, driven
through chromium-driver with selenium.

  report_in_browser.py DEDOVER EXAMPLE_SVG WORK_DIR [SCREENSHOT_DIR]

Opens the report of the example drawing, chooses each filter in turn and
checks that the boxes shown (with the objects listed as drawing nothing) are
exactly the locators `dedover select` prints for it, that pointing at a box
tells its locator, line and kind, that the page asked for nothing from the
network (a local server notes every request, the browser's own log every
load) and stays legible at a phone's width; then that a hostile drawing
(<script>, onload=, javascript: links, external images and style sheets, a
file name that is markup) runs nothing in its page. Saves screenshots into
SCREENSHOT_DIR (default WORK_DIR). Exits 0 when every check passed, 1 with
what failed; a browser that is missing is a failure (scripts/install-deps
installs it), never a skip.
"""

import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
except ImportError as e:  # not a skip: the test is part of make test
    sys.exit(f"report_in_browser: selenium is missing ({e}); scripts/install-deps installs python3-selenium")

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print(f"FAILED: {what}", file=sys.stderr)
    return condition


class Hits(http.server.BaseHTTPRequestHandler):
    """A server on the loopback that notes every request made to it."""
    seen = []

    def do_GET(self):  # noqa: N802 (the handler's name)
        Hits.seen.append(self.path)
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.end_headers()

    do_POST = do_GET

    def log_message(self, *args):
        pass


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def browser():
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        sys.exit("report_in_browser: chromium and chromium-driver are missing; scripts/install-deps installs them")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--hide-scrollbars", "--force-device-scale-factor=1", "--window-size=1280,900",
                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                     "--disable-default-apps", "--disable-sync"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service(driver), options=options)


def network_loads(driver, page_url):
    """Every URL the page loaded or asked for, but itself and data: URIs."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") in ("Network.requestWillBeSent", "Network.webSocketCreated"):
            url = message["params"].get("request", {}).get("url") or message["params"].get("url", "")
            if url != page_url and not url.startswith("data:"):
                urls.append(url)
    resources = driver.execute_script(
        "return performance.getEntriesByType('resource').map(function (e) { return e.name; })")
    urls += [u for u in resources if not u.startswith("data:")]
    return urls


def no_alert(driver):
    try:
        driver.switch_to.alert
        return False
    except NoAlertPresentException:
        return True


def choose(driver, title):
    button = driver.find_element(By.CSS_SELECTOR, f'#filters button[data-filter="{title}"]')
    button.click()
    return button


def shown(driver):
    boxes = [b.get_attribute("data-locator") for b in driver.find_elements(By.CSS_SELECTOR, "#stage .box")]
    unboxed = [r.find_element(By.CSS_SELECTOR, "td.locator").text
               for r in driver.find_elements(By.CSS_SELECTOR, "#objects tr.nobox")]
    return boxes, unboxed


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    tool, example, work = sys.argv[1], sys.argv[2], sys.argv[3]
    shots = sys.argv[4] if len(sys.argv) > 4 else work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(shots, exist_ok=True)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hits)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    page = os.path.join(work, "poster.html")
    made = run([tool, "report", example, "-o", page])
    if not check(made.returncode == 0, f"report of the example: status {made.returncode}: {made.stderr}"):
        return
    titles = run([tool, "menu", "--json"])
    menu = json.loads(titles.stdout)
    titles = [f["title"] for f in menu["filters"]]
    check(len(titles) == 15, f"the menu has fifteen filters: {titles}")
    expected = {t: run([tool, "select", "-f", t, example]).stdout.split("\n")[:-1] for t in titles}

    driver = browser()
    try:
        url = "file://" + os.path.abspath(page)
        driver.get(url)
        buttons = [b.get_attribute("data-filter") for b in driver.find_elements(By.CSS_SELECTOR, "#filters button")]
        check(buttons == titles, f"the panel lists the filters in the menu's order: {buttons}")
        for title in titles:
            button = choose(driver, title)
            boxes, unboxed = shown(driver)
            count = button.find_element(By.CSS_SELECTOR, ".count").text
            check(count == str(len(expected[title])), f"{title}: the count {count} is select's {len(expected[title])}")
            check(sorted(boxes + unboxed) == sorted(expected[title]),
                  f"{title}: the boxes {sorted(boxes)} and the objects without one {unboxed} are select's "
                  f"locators {sorted(expected[title])}")
            check(all(u == "bird-stray" for u in unboxed), f"{title}: only the hidden bird has no box: {unboxed}")
            check(button.get_attribute("aria-pressed") == "true", f"{title}: the chosen filter is shown as chosen")

        # Pointing at a box tells its locator, line and kind.
        choose(driver, "Select Open Paths")
        box = driver.find_element(By.CSS_SELECTOR, '#stage .box[data-locator="trail"]')
        ActionChains(driver).move_to_element(box).perform()
        tip = driver.find_element(By.ID, "tip")
        check(tip.is_displayed(), "pointing at a box shows its tip")
        check("trail" in tip.text and "line 72, column 5" in tip.text and "open path <path>" in tip.text,
              f"the tip tells the locator, line and kind: {tip.text!r}")
        driver.save_screenshot(os.path.join(shots, "report.png"))

        loads = network_loads(driver, url)
        check(loads == [], f"the page made no request outside the file: {loads}")
        problems = [e["message"] for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]
        check(problems == [], f"the console stays quiet: {problems}")

        # A phone's width: nothing wider than the screen, the panel and the picture there.
        driver.set_window_size(390, 844)
        wide = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
        check(wide <= 0, f"at 390 pixels the page needs no sideways scrolling ({wide} pixels too wide)")
        picture = driver.find_element(By.CSS_SELECTOR, "#stage img").size["width"]
        check(0 < picture <= 390, f"the picture fits the phone's width ({picture})")
        font = driver.execute_script(
            "return parseFloat(getComputedStyle(document.querySelector('#filters button')).fontSize)")
        check(font >= 13, f"the filters' titles are legible there ({font}px)")
        driver.save_screenshot(os.path.join(shots, "report-phone.png"))
        driver.set_window_size(1280, 900)

        # A hostile drawing runs nothing, and fetches nothing, in its page.
        far = f"http://127.0.0.1:{port}"
        hostile = f"""<?xml version="1.0"?>
<?xml-stylesheet href="{far}/sheet.css"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="200"
     onload="window.pwned = 'onload'">
  <style>@import url({far}/import.css); rect {{ fill: url({far}/fill.svg#p) }}</style>
  <script>window.pwned = 'script'; fetch('{far}/script');</script>
  <script xlink:href="{far}/external.js"/>
  <a xlink:href="javascript:window.pwned='link'" id="evil-link"><rect id="bait" width="80" height="80"/></a>
  <image id="far-image" href="{far}/image.png" x="100" y="100" width="50" height="50"/>
  <image xlink:href="{far}/image2.png" x="0" y="100" width="50" height="50" onerror="window.pwned='onerror'"/>
  <foreignObject width="100" height="100"><iframe xmlns="http://www.w3.org/1999/xhtml" src="{far}/frame"></iframe></foreignObject>
  <path id="x&lt;/script&gt;&lt;script&gt;window.pwned='id'&lt;/script&gt;" d="M 10 150 L 190 150" stroke="black"/>
  <text id="label" x="10" y="190">&lt;img src=x onerror="window.pwned='text'"&gt;</text>
</svg>
"""
        name = os.path.join(work, "<img src=x onerror=window.pwned=1>.svg")
        with open(name, "w") as f:
            f.write(hostile)
        hostile_page = os.path.join(work, "hostile.html")
        made = run([tool, "report", name, "-o", hostile_page])
        check(made.returncode == 0, f"report of the hostile drawing: status {made.returncode}: {made.stderr}")
        check(Hits.seen == [], f"making the report fetched nothing: {Hits.seen}")
        text = open(hostile_page, encoding="utf-8").read()
        check("<script>window.pwned" not in text and "onload=" not in text and "javascript:" not in text
              and "<image" not in text and far not in text and "<img src=x" not in text,
              "the drawing's markup is not in the page")
        hostile_url = "file://" + os.path.abspath(hostile_page)
        driver.get(hostile_url)
        for title in titles:
            choose(driver, title)
            for box in driver.find_elements(By.CSS_SELECTOR, "#stage .box"):
                ActionChains(driver).move_to_element(box).click(box).perform()
        for link in driver.find_elements(By.CSS_SELECTOR, "a"):
            link.click()
        time.sleep(0.5)
        check(no_alert(driver), "no dialog opened")
        pwned = driver.execute_script("return window.pwned === undefined ? null : String(window.pwned)")
        check(pwned is None, f"nothing of the drawing ran (window.pwned = {pwned})")
        choose(driver, "Select Paths")
        check(driver.find_elements(By.CSS_SELECTOR, "#stage .box"), "the page's own script still draws its boxes")
        boxes, unboxed = shown(driver)
        hostile_expected = run([tool, "select", "-f", "Select Paths", name]).stdout.split("\n")[:-1]
        check(sorted(boxes + unboxed) == sorted(hostile_expected),
              f"the hostile drawing's paths are shown as select gives them: {boxes + unboxed} / {hostile_expected}")
        loads = network_loads(driver, hostile_url)
        check(loads == [], f"the hostile page made no request: {loads}")
        check(Hits.seen == [], f"nothing reached the server: {Hits.seen}")
        heading = driver.find_element(By.CSS_SELECTOR, "header h1").text
        check(heading.endswith("<img src=x onerror=window.pwned=1>.svg"), f"the file name is shown as text: {heading!r}")
    finally:
        driver.quit()
        server.shutdown()

    if FAILURES:
        print(f"{len(FAILURES)} checks failed", file=sys.stderr)
        sys.exit(1)
    print("report_in_browser: every check passed")


if __name__ == "__main__":
    main()
