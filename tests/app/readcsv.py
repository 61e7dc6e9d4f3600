# Reads a CSV file with Python's own csv module, an independent reader of the wallet's export, and
# prints what it found as JSON: every row's fields, and the moment each data row's first field names,
# as seconds since the epoch.
import csv
import datetime
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
epochs = [int(datetime.datetime.fromisoformat(row[0]).timestamp()) for row in rows[1:]]
json.dump({"rows": rows, "epochs": epochs}, sys.stdout, ensure_ascii=False)
