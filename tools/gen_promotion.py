#!/usr/bin/env python3
"""Writes the promotion feed's content:

  content/promotion/deployment.json  promotion hosts, country service, the 36 publisher accounts,
                                      the store identities and the remote more-games accounts
  content/templates/ads_obj.json     the object carrying the promotion feed (tag "ads_obj",
                                      kept across scenes), placed by the first-run scene

The hosts are this build's deployment data; the settings "promotion_local_host",
"promotion_global_host" and "promotion_country_url" override them at run time, and the
setting "analytics_url" the analytics endpoint.
Standard library only; the output is committed. Run:  python3 tools/gen_promotion.py
"""
import json
import os

import store_panel

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Filled in when a build is deployed; empty, the feed fetches nothing (no request ever leaves a
# development machine, a test or a headless run unless a setting names a server).
LOCAL_HOST = ""
GLOBAL_HOST = ""
COUNTRY_URL = ""
COUNTRY_MEMBER = "country_name"
# Where the analytics service posts its batches (https); empty, nothing is sent.
ANALYTICS_URL = ""

# The store identities every store, rate, privacy and more-games button is built from, and the
# page behind the house ads' privacy and sponsored markers (the ad network's published policy).
STORE = {
    "android_package": "com.brenvale.game",
    "developer_name": "Brenvale Games",
    "ios_app_id": "1460712345",
    "amazon_package": "com.brenvale.game",
    "privacy_link": "https://brenvale.example/privacy",
    "social_link": "https://brenvale.example/community",
    "ad_privacy_link": "https://vungle.com/privacy/",
}

# The publisher accounts that hand out the remote more-games link: 15 on the local promotion
# host, 24 on the global one. One code is written in capitals, as its folder on the host is.
REMOTE_LOCAL = ["rl%02d" % n for n in range(14)] + ["RLX"]
REMOTE_GLOBAL = ["rg%02d" % n for n in range(24)]

# The first 11 accounts are served by the local host, the other 25 by the global one.
LOCAL_ACCOUNTS = 11
ACCOUNTS = 36


def account_code(n):
    # Two to seven lower-case letters and digits; used as a path segment and in file names.
    return "bv%02d" % n


def write(relative, doc):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(relative)


def deployment():
    return {
        "local_host": LOCAL_HOST,
        "global_host": GLOBAL_HOST,
        "country_url": COUNTRY_URL,
        "country_member": COUNTRY_MEMBER,
        "analytics_url": ANALYTICS_URL,
        "accounts": [{"code": account_code(n), "home": "local" if n < LOCAL_ACCOUNTS else "global"}
                     for n in range(ACCOUNTS)],
        "store": STORE,
        "remote_more_games": {"local": REMOTE_LOCAL, "global": REMOTE_GLOBAL},
    }


def ads_obj():
    return {"root": {
        "name": "AdsObj",
        "tag": "ads_obj",
        "survives_scene_changes": True,
        "components": [{"type": "Get_Data_From_Server", "fields": {
            "screen_type_is": 0,
            "account_nature_is": 0,
            "account_is": 0,
            "how_many_inst_games_have_to_fetch": 4,
            "total_inst_ads": 8,
            "total_native_ads": 5,
        }}, store_panel.coin_pack_seller()],
    }}


def main():
    write("promotion/deployment.json", deployment())
    write("templates/ads_obj.json", ads_obj())


if __name__ == "__main__":
    main()
